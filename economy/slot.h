// One floor of one building: its level, prices, production cycle, milestones and manager.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/flag_list.h"
#include "platform/color.h"
#include "platform/event.h"
#include "platform/routine.h"

struct SlotData;

class Slot {
public:
    // The floor's identity and index: kind k of building b is 10·(b−1)+k. The names are
    // shown and looked up as text, so they are part of the game's behaviour.
    enum class Type : std::int32_t {
        Bar = 0, Shop = 1, Cinema = 2, Factory = 3, Library = 4, Office = 5, Icecream = 6, Gym = 7, Radio = 8, Lab = 9,
        Bar_2 = 10, Shop_2 = 11, Cinema_2 = 12, Factory_2 = 13, Library_2 = 14, Office_2 = 15, Icecream_2 = 16, Gym_2 = 17, Radio_2 = 18, Lab_2 = 19,
        Bar_3 = 20, Shop_3 = 21, Cinema_3 = 22, Factory_3 = 23, Library_3 = 24, Office_3 = 25, Icecream_3 = 26, Gym_3 = 27, Radio_3 = 28, Lab_3 = 29,
        Bar_4 = 30, Shop_4 = 31, Cinema_4 = 32, Factory_4 = 33, Library_4 = 34, Office_4 = 35, Icecream_4 = 36, Gym_4 = 37, Radio_4 = 38, Lab_4 = 39,
        Bar_5 = 40, Shop_5 = 41, Cinema_5 = 42, Factory_5 = 43, Library_5 = 44, Office_5 = 45, Icecream_5 = 46, Gym_5 = 47, Radio_5 = 48, Lab_5 = 49,
        Bar_6 = 50, Shop_6 = 51, Cinema_6 = 52, Factory_6 = 53, Library_6 = 54, Office_6 = 55, Icecream_6 = 56, Gym_6 = 57, Radio_6 = 58, Lab_6 = 59,
        Bar_7 = 60, Shop_7 = 61, Cinema_7 = 62, Factory_7 = 63, Library_7 = 64, Office_7 = 65, Icecream_7 = 66, Gym_7 = 67, Radio_7 = 68, Lab_7 = 69,
        Bar_8 = 70, Shop_8 = 71, Cinema_8 = 72, Factory_8 = 73, Library_8 = 74, Office_8 = 75, Icecream_8 = 76, Gym_8 = 77, Radio_8 = 78, Lab_8 = 79,
        Bar_9 = 80, Shop_9 = 81, Cinema_9 = 82, Factory_9 = 83, Library_9 = 84, Office_9 = 85, Icecream_9 = 86, Gym_9 = 87, Radio_9 = 88, Lab_9 = 89,
        Bar_10 = 90, Shop_10 = 91, Cinema_10 = 92, Factory_10 = 93, Library_10 = 94, Office_10 = 95, Icecream_10 = 96, Gym_10 = 97, Radio_10 = 98, Lab_10 = 99,
    };
    static constexpr int kNumberOfTypes = 100;
    // The enumerator's name ("Bar_2" for 10); empty for a value outside 0 to 99.
    static const std::string& TypeName(Type type);
    // The name cut at its first underscore and upper-cased: "Bar_3" gives "BAR".
    static std::string KindKey(Type type);

    // The state of a floor's manager.
    enum class ManagerType : std::int32_t { None = 0, AutoRun = 1, ReduceCost = 2 };

    using EventHandler = engine::Event::Callback;

    // An event whose listener list is made when the first listener is added: most floors
    // of a loaded record never get one, and a floor is made on every load.
    class LazyEvent {
    public:
        LazyEvent() = default;
        LazyEvent(const LazyEvent& other) : event_(other.event_ ? new engine::Event(*other.event_) : nullptr) {}
        LazyEvent& operator=(const LazyEvent& other) {
            if (this != &other) event_.reset(other.event_ ? new engine::Event(*other.event_) : nullptr);
            return *this;
        }
        LazyEvent(LazyEvent&&) noexcept = default;
        LazyEvent& operator=(LazyEvent&&) noexcept = default;

        engine::Event::Handle Add(EventHandler callback) { return Made().Add(std::move(callback)); }
        LazyEvent& operator+=(EventHandler callback) {
            Made().Add(std::move(callback));
            return *this;
        }
        void Remove(engine::Event::Handle handle) {
            if (event_) event_->Remove(handle);
        }
        void Clear() {
            if (event_) event_->Clear();
        }
        bool empty() const { return !event_ || event_->empty(); }
        std::size_t size() const { return event_ ? event_->size() : 0; }
        void Invoke() const {
            if (event_) event_->Invoke();
        }

    private:
        engine::Event& Made() {
            if (!event_) event_ = std::make_unique<engine::Event>();
            return *event_;
        }
        std::unique_ptr<engine::Event> event_;
    };

    // Not stored: raised at the end of every production cycle / when an auto-run manager
    // is assigned to a floor that had none.
    LazyEvent OnUnitProduced;
    LazyEvent OnManagerHired;

    // Stored fields, in the order of the save file.
    Type type = Type::Bar;
    std::int32_t level = 1;
    FlagList hasUnlockedElemenet;
    bool isUnlocked = false;
    float valueOfSpeedUp = 0;
    std::int32_t numberOfBuilding = 1;
    ManagerType managerType = ManagerType::None;
    std::int32_t bulkLevelUpIndex = 0;
    float currentCostValue = 0;
    float timeToProduceThisUnit = -1;
    float timer = 0;  // not stored: time left in the running cycle, 0 when idle
    float costReductionMultiplier = 0;
    float milestoneProfitMultiplier = 1;
    float upgradeProfitMultiplier = 1;
    float contractProfitMultiplier = 1;
    float adBoosterMultiplier = 1;
    bool shouldShowCashPerSecond = false;
    bool isProducing = false;
    std::int32_t numberOfLevelToUpgreadeBy = -1;
    float costToUpgreadeByXLevels = -1;
    FlagList hasRechedMilestone;

    // A floor with every field at its default and nothing read from the catalogue; the
    // save store fills it field by field. The game makes floors with Slot(type).
    // Defaulted in slot.cpp, so it is a constructor of our own: a resized vector of floors
    // then builds each floor without first clearing all of its bytes.
    Slot();
    // Sets the four profit multipliers to 1, then Reset().
    explicit Slot(Type type);
    // Copies and moves carry the fields and listeners but not the running tasks (see
    // OwnedTask below).

    void Reset();
    void SetUnlocked() { isUnlocked = true; }

    // Read from the catalogue record GameData::instance->GetDataForSlot(type) on every use.
    const SlotData& data() const;
    const std::string& name() const { return TypeName(type); }
    int index() const { return static_cast<int>(type); }
    const std::string& image() const;
    engine::Color floorColor() const;
    int maxLevel() const;
    float costToUnlock() const;
    float timerToUnlock() const;

    // Production.
    float timeToProduce() const;
    float timeSpeedAfterEachUpgrade() const;
    float unitCompletePercentage() const;
    std::string timeDisplayString() const;
    // The length of one cycle as an idle floor shows it: hours, minutes and seconds as the
    // running count, or the seconds with two decimals for a cycle under a second.
    std::string cycleLengthDisplayString() const;
    // The tap on the floor's icon: starts a cycle when idle, cuts the timer when producing.
    void StartProducingOrSpeedUp();
    // One production cycle, as a timed task on MS. For the manager, the cycles go on back
    // to back while its loop runs: the time of a frame that one cycle does not need counts
    // for the next, and every cycle that ends within a frame is paid, at most
    // kMostCyclesPerFrame of them.
    engine::Routine ProduceUnit(bool forManager = false);
    static constexpr int kMostCyclesPerFrame = 1000;

    // Profit.
    float profit() const;
    float cashPerSecond() const;
    float ProfitForLevel(int forLevel) const;
    float CashPerSecondForLevel(int forLevel) const;
    void UpdateUpgreadeProfitMultiplier(float amount) { upgradeProfitMultiplier *= amount; }
    void UpdateContractProfitMultiplier(float amount) { contractProfitMultiplier *= amount; }
    void UpdateAdBoosterMultiplier(float amount) { adBoosterMultiplier = amount; }
    void SetCostReductionMultiplier(float value) { costReductionMultiplier = value; }
    void SetShouldShowCashPerSecond(bool value) { shouldShowCashPerSecond = value; }

    // Levels and prices. A purchase buys what was priced last.
    bool upgreadeLevelExists() const;
    int DetermineMaximumNumberOfLevelsPlayerCanUpgrade() const;
    float UpgreadeXLevelsCost(int numberOfLevel);
    float UpgreadeMaxLevelsCost();
    float CalculateCurrentCostValueAdvanced();
    float CalculateCurrentCostValueSimple();
    bool UpgreadeToLastCalculateLevel();
    // The price of a bulk option (0 to 3: x1, x5, x10, MAX) as it stands, for a screen that
    // only shows it: unlike the pricing above it does not change what the next purchase buys.
    // -1 at the top level.
    float BulkOptionPriceShown(int optionIndex) const;
    void UpdateLevelBy(int amount);

    // Milestones and interior. Indices are the caller's to keep within the record's lists.
    int GetMilestoneLevelTarget(int milestoneIndex) const;
    float GetMilestoneValue(int milestoneIndex) const;
    float nextMilestonePercentage() const;
    void SetUnlockedObject(int elementIndex);
    bool GetInformationsAboutObjectToUnlock(int elementIndex) const;
    // The cash price of interior piece `elementIndex`, and what buying it does once paid:
    // the piece is in, and its milestone counts from now on if its level is reached.
    float InteriorPiecePrice(int elementIndex) const;
    void UnlockInteriorPiece(int elementIndex);

    // Managers.
    void AssignManager(ManagerType newManagerType);
    // Starts the manager loop on MS; a loop this floor already runs is stopped first.
    void ManagerStartsWorking();
    void ManagerStopWorking();
    // The manager loop is running.
    bool managerIsWorking() const { return managerLoop_.handle.running(); }

private:
    // A timed task started on MS for this floor. It belongs to this very floor: a copy or
    // a moved-to floor starts without it, and a floor that goes away stops it, so no task
    // ever works on a floor that is gone. Until a task is started it is an empty handle.
    struct OwnedTask {
        engine::RoutineHandle handle;
        OwnedTask() = default;
        OwnedTask(const OwnedTask&) {}
        OwnedTask& operator=(const OwnedTask&) {
            Stop();
            return *this;
        }
        ~OwnedTask() { Stop(); }
        void Stop() {
            if (handle.valid()) {
                if (auto* scheduler = engine::Scheduler::current()) scheduler->Stop(handle);
            }
            handle = {};
        }
    };

    float CostToUpgreadeByLevels(int numberOfLevels) const;
    // `numberOfLevel` cut to the levels left below the top.
    int LevelsUpToTop(int numberOfLevel) const;
    // The levels MAX prices: as many as the cash covers, and one when it covers none.
    int LevelsOfMaxOption() const;
    float PriceOfBulkOption(int optionIndex);
    engine::Routine ManagerLoop();
    void StopTasks();

    // Powers of the catalogue's multipliers, remembered with their arguments: the main
    // screen prices every floor on every frame, while levels change far less often. A
    // remembered power is the very value a new evaluation would give.
    //
    // It starts empty with nothing to clear (a floor is made for every floor of every load),
    // and a copy starts empty too: entries are written before they are read.
    struct PowerMemo {
        struct Entry {
            float base, exponent, value;
        };
        PowerMemo() {}
        PowerMemo(const PowerMemo&) {}
        PowerMemo& operator=(const PowerMemo&) {
            filled = 0;
            logUsed = false;
            return *this;
        }
        float Pow(float base, float exponent);
        double Log(float base);

        std::array<Entry, 8> entries;  // the first `filled` are in use
        unsigned filled = 0;
        unsigned next = 0;  // the entry a new power replaces once all are in use
        bool logUsed = false;
        double logBase, logValue;
    };
    mutable PowerMemo powers_;

    OwnedTask managerLoop_;  // the handle of the manager loop
    OwnedTask cycle_;        // the production cycle this floor started last
};
