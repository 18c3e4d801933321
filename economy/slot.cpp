// One floor: pricing in closed form, profit with its multipliers, milestones, the
// production cycle and the manager loop on the persistent task runner.
//
// Money and time are single precision, evaluated in the order the formulas are written;
// powers and logarithms are taken in double and rounded to float.
#include "economy/slot.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "economy/screen_hooks.h"
#include "platform/float_text.h"
#include "platform/log.h"
#include "platform/strings.h"
#include "platform/time.h"

namespace {

float Pow(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// Rounds down to an int. A value beyond the int range (infinite cash, a 100 % discount)
// becomes the nearest int and NaN becomes 0, where a plain cast would be undefined.
int FloorToInt(float value) {
    const double down = std::floor(static_cast<double>(value));
    if (std::isnan(down)) return 0;
    if (down >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (down <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(down);
}

// Flags read from a loaded record may be shorter than the catalogue's lists; a missing
// flag reads as false.
bool Flag(const FlagList& flags, std::size_t i) { return i < flags.size() && flags[i]; }

PlayerManager* Player() {
    PlayerManager* player = PlayerManager::instance();
    if (player == nullptr) engine::Log::Error("Slot: there is no player record");
    return player;
}

const std::array<std::string, Slot::kNumberOfTypes>& TypeNames() {
    static const std::array<std::string, Slot::kNumberOfTypes> names = [] {
        static const char* const kinds[10] = {"Bar",    "Shop",     "Cinema", "Factory", "Library",
                                              "Office", "Icecream", "Gym",    "Radio",   "Lab"};
        std::array<std::string, Slot::kNumberOfTypes> all;
        for (int i = 0; i < Slot::kNumberOfTypes; ++i) {
            const int building = i / 10 + 1;
            all[static_cast<std::size_t>(i)] = kinds[i % 10];
            if (building > 1) all[static_cast<std::size_t>(i)] += "_" + std::to_string(building);
        }
        return all;
    }();
    return names;
}

}  // namespace

// --- Names -------------------------------------------------------------------------------

const std::string& Slot::TypeName(Type type) {
    static const std::string none;
    const auto i = static_cast<int>(type);
    if (i < 0 || i >= kNumberOfTypes) return none;
    return TypeNames()[static_cast<std::size_t>(i)];
}

std::string Slot::KindKey(Type type) {
    std::string key = TypeName(type);
    return engine::UpperCase(key.substr(0, key.find('_')));
}

// --- Construction and catalogue reads -----------------------------------------------------

Slot::Slot() = default;

Slot::Slot(Type slotType) : type(slotType) {
    milestoneProfitMultiplier = 1;
    upgradeProfitMultiplier = 1;
    contractProfitMultiplier = 1;
    adBoosterMultiplier = 1;
    Reset();
}

void Slot::Reset() {
    const SlotData& record = data();
    level = 1;
    upgradeProfitMultiplier = 1;
    costReductionMultiplier = 0;
    milestoneProfitMultiplier = 1;
    isUnlocked = record.isUnlocked;
    valueOfSpeedUp = record.valueOfSpeedUp;
    hasRechedMilestone.assign(record.milestoneMultipliers.size(), false);
    hasUnlockedElemenet.assign(static_cast<std::size_t>(record.numberOfInteriorElements()), false);
    numberOfBuilding = record.numberOfBuilding;
    ManagerStopWorking();
    shouldShowCashPerSecond = false;
    isProducing = false;
    timeToProduceThisUnit = -1;
    managerType = ManagerType::None;
    bulkLevelUpIndex = 0;
    currentCostValue = CalculateCurrentCostValueAdvanced();
    timer = 0;
}

const SlotData& Slot::data() const {
    assert(GameData::instance && "Floors read their catalogue record: create the GameData holder first");
    return GameData::instance->GetDataForSlot(index());
}

const std::string& Slot::image() const { return data().icon; }
engine::Color Slot::floorColor() const { return data().floorColor; }
int Slot::maxLevel() const { return data().maxLevel; }
float Slot::costToUnlock() const { return data().initialCost; }
float Slot::timerToUnlock() const { return data().timerToUnlock; }

// --- Production ---------------------------------------------------------------------------

float Slot::timeToProduce() const {
    const SlotData& record = data();
    const float x = record.initialTime * powers_.Pow(record.timeMultiplier, static_cast<float>(level));
    // Only a product that is not above zero (NaN included) is replaced; a tiny one stays.
    return x > 0 ? x : 0.01f;
}

float Slot::timeSpeedAfterEachUpgrade() const { return 1.0f - data().timeMultiplier; }

float Slot::unitCompletePercentage() const {
    return timer > 0 ? (timeToProduceThisUnit - timer) / timeToProduceThisUnit : 0.0f;
}

namespace {

// Hours, minutes and seconds, two digits each.
std::string DurationText(float value) {
    // Seconds become a duration rounded to the nearest millisecond, halves away from zero.
    const double seconds = std::isnan(value) ? 0.0 : static_cast<double>(value);
    double millis = seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5);
    constexpr double kLimit = 9.0e15;  // far beyond any cycle, well inside int64
    millis = millis > kLimit ? kLimit : (millis < -kLimit ? -kLimit : millis);
    const auto total = static_cast<std::int64_t>(millis);  // truncates toward zero
    const std::int64_t hours = total / 3'600'000;
    const std::int64_t minutes = total / 60'000 % 60;
    const std::int64_t secs = total / 1000 % 60;
    return engine::TwoDigits(hours) + ":" + engine::TwoDigits(minutes) + ":" + engine::TwoDigits(secs);
}

}  // namespace

std::string Slot::timeDisplayString() const { return DurationText(timer); }

std::string Slot::cycleLengthDisplayString() const {
    const float cycle = timeToProduce();
    const float hundredths = std::round(cycle * 100) / 100;
    if (!(hundredths < 1) || cycle <= 0) return DurationText(std::max(cycle, 1.0f));
    return engine::FloatToText(hundredths) + " s";
}

void Slot::StartProducingOrSpeedUp() {
    if (!isProducing) {
        if (MS::instance == nullptr) {
            engine::Log::Error("Slot " + name() + ": no task runner (MS) to produce on");
            return;
        }
        cycle_.handle = MS::instance->StartRoutine(ProduceUnit(false));
        return;
    }
    ScreenHooks::current().TurnSpeedUpEffect(index());
    ScreenHooks::current().TurnSpeedUpSound(index());
    // May go below zero: the cycle then ends on its next step.
    timer -= valueOfSpeedUp;
}

engine::Routine Slot::ProduceUnit(bool forManager) {
    float step = engine::Time::deltaTime();
    for (int paidThisFrame = 0;;) {
        isProducing = true;
        const float length = timeToProduce();
        timeToProduceThisUnit = length;
        timer = length;
        // The screen shows whether a floor produces; the row itself follows the running cycle.
        ScreenHooks::current().OnUpdateUI();
        for (;;) {
            timer -= step;
            if (!(timer > 0)) break;
            co_await engine::NextFrame{};
            step = engine::Time::deltaTime();
            paidThisFrame = 0;
        }
        // The part of the last step this cycle did not need (an overshoot by a tap is not
        // time and is dropped).
        const float unused = std::isnan(timer) ? 0.0f : std::min(step, -timer);
        OnUnitProduced.Invoke();
        // Someone who cleared isProducing meanwhile (the contract) cancelled the pay.
        if (isProducing) {
            if (PlayerManager* player = Player()) {
                player->IncrementCashBy(profit());
                player->IncrementSlotsCounter(index(), 1);
            }
        }
        ScreenHooks::current().OnUpdateUI();
        timer = 0;
        isProducing = false;
        // A manager's floor goes straight on with that time, so every cycle that ends within
        // a frame is paid, however short; the bound keeps a cycle far shorter than a frame
        // from looping for ever (the rest of such a frame is lost).
        if (!forManager || !managerIsWorking() || !(unused > 0) || ++paidThisFrame >= kMostCyclesPerFrame) co_return;
        step = unused;
    }
}

// --- Profit -------------------------------------------------------------------------------

float Slot::profit() const {
    return (((data().initialProfit * static_cast<float>(level)) * milestoneProfitMultiplier) *
            upgradeProfitMultiplier) *
               contractProfitMultiplier *
           adBoosterMultiplier;
}

float Slot::cashPerSecond() const { return profit() / timeToProduce(); }

float Slot::ProfitForLevel(int forLevel) const {
    const SlotData& record = data();
    // The preview multiplies every milestone up to that level whose position has an
    // interior element; unlike the floor's own multiplier it does not ask whether the
    // element was bought.
    const int elements = record.numberOfInteriorElements();
    float preview = 1;
    for (std::size_t j = 0; j < record.milestoneMultipliers.size(); ++j) {
        const auto& milestone = record.milestoneMultipliers[j];
        if (milestone.level <= forLevel && static_cast<int>(j) <= elements) preview *= milestone.multiplier;
    }
    return (((record.initialProfit * static_cast<float>(forLevel)) * preview) * upgradeProfitMultiplier) *
               contractProfitMultiplier *
           adBoosterMultiplier;
}

float Slot::CashPerSecondForLevel(int forLevel) const { return ProfitForLevel(forLevel) / timeToProduce(); }

// --- Levels and prices --------------------------------------------------------------------

bool Slot::upgreadeLevelExists() const { return level < maxLevel(); }

float Slot::CostToUpgreadeByLevels(int numberOfLevels) const {
    // The geometric sum of the single-level prices c0·m^k for k = level … level+n−1.
    const SlotData& record = data();
    const float m = record.costMultiplier;
    const float sum =
        (powers_.Pow(m, static_cast<float>(level)) * (powers_.Pow(m, static_cast<float>(numberOfLevels)) - 1.0f)) /
        (m - 1.0f);
    return (1.0f - costReductionMultiplier) * (record.initialCost * sum);
}

int Slot::DetermineMaximumNumberOfLevelsPlayerCanUpgrade() const {
    const PlayerManager* player = Player();
    if (player == nullptr) return 0;
    const SlotData& record = data();
    const float m = record.costMultiplier;
    const float x = (player->cash * (m - 1.0f)) /
                        ((record.initialCost * (1.0f - costReductionMultiplier)) *
                         powers_.Pow(m, static_cast<float>(level))) +
                    1.0f;
    const auto levels = static_cast<float>(std::log(static_cast<double>(x)) / powers_.Log(m));
    return FloorToInt(levels);
}

int Slot::LevelsUpToTop(int numberOfLevel) const {
    const int top = maxLevel();
    if (static_cast<std::int64_t>(level) + numberOfLevel > top) return top - level;
    return numberOfLevel;
}

int Slot::LevelsOfMaxOption() const {
    const int levels = DetermineMaximumNumberOfLevelsPlayerCanUpgrade();
    // Too little cash for one level still shows the price of one.
    return levels == 0 && upgreadeLevelExists() ? 1 : levels;
}

float Slot::UpgreadeXLevelsCost(int numberOfLevel) {
    numberOfLevel = LevelsUpToTop(numberOfLevel);
    numberOfLevelToUpgreadeBy = numberOfLevel;
    if (numberOfLevel <= 0) {
        engine::Log::Error("numberOfLevelsToUpgreade == 0");
        return -1;
    }
    costToUpgreadeByXLevels = CostToUpgreadeByLevels(numberOfLevel);
    return costToUpgreadeByXLevels;
}

float Slot::UpgreadeMaxLevelsCost() { return UpgreadeXLevelsCost(LevelsOfMaxOption()); }

float Slot::BulkOptionPriceShown(int optionIndex) const {
    const std::size_t option = optionIndex < 0 ? 0 : static_cast<std::size_t>(optionIndex);
    const int levels =
        LevelsUpToTop(option > 2 ? LevelsOfMaxOption() : Constant::BULK_UPGRADE_LEVELS[option]);
    return levels > 0 ? CostToUpgreadeByLevels(levels) : -1.0f;
}

float Slot::PriceOfBulkOption(int optionIndex) {
    if (optionIndex < 0) {
        // Only a damaged save holds such an option; price one level rather than read
        // outside the table.
        engine::Log::Error("Slot " + name() + ": bulk option " + std::to_string(optionIndex) + " does not exist");
        optionIndex = 0;
    }
    if (optionIndex > 2) return UpgreadeMaxLevelsCost();
    return UpgreadeXLevelsCost(Constant::BULK_UPGRADE_LEVELS[static_cast<std::size_t>(optionIndex)]);
}

float Slot::CalculateCurrentCostValueAdvanced() {
    currentCostValue = PriceOfBulkOption(bulkLevelUpIndex);
    return currentCostValue;
}

float Slot::CalculateCurrentCostValueSimple() {
    currentCostValue = PriceOfBulkOption(ScreenHooks::current().bulkLevelUpIndex());
    return currentCostValue;
}

bool Slot::UpgreadeToLastCalculateLevel() {
    if (numberOfLevelToUpgreadeBy <= 0) return false;
    PlayerManager* player = Player();
    if (player == nullptr || player->cash < costToUpgreadeByXLevels) return false;
    UpdateLevelBy(numberOfLevelToUpgreadeBy);
    player->DecrementCashBy(costToUpgreadeByXLevels);
    ScreenHooks::current().OnUpdateUI();
    numberOfLevelToUpgreadeBy = -1;
    costToUpgreadeByXLevels = -1;
    return true;
}

void Slot::UpdateLevelBy(int amount) {
    level += amount;
    const auto& milestones = data().milestoneMultipliers;
    const std::size_t count = std::min(milestones.size(), hasRechedMilestone.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (hasRechedMilestone[j] || level < milestones[j].level) continue;
        // Milestone j counts once interior element j is bought; milestones beyond the
        // interior's elements need none.
        if (j < hasUnlockedElemenet.size() && !hasUnlockedElemenet[j]) continue;
        hasRechedMilestone.Set(j);
        milestoneProfitMultiplier = milestones[j].multiplier;  // replaces, does not multiply
    }
    ScreenHooks::current().OnUpdateUI();
}

// --- Milestones and interior ----------------------------------------------------------------

int Slot::GetMilestoneLevelTarget(int milestoneIndex) const {
    return data().milestoneMultipliers[static_cast<std::size_t>(milestoneIndex)].level;
}

float Slot::GetMilestoneValue(int milestoneIndex) const {
    return data().milestoneMultipliers[static_cast<std::size_t>(milestoneIndex)].multiplier;
}

float Slot::nextMilestonePercentage() const {
    const auto& milestones = data().milestoneMultipliers;
    std::size_t next = 0;
    while (next < milestones.size() && Flag(hasRechedMilestone, next)) ++next;
    if (next == milestones.size()) return 0;
    const int target = milestones[next].level;
    const int from = next == 0 ? 1 : milestones[next - 1].level;
    // Not clamped: past a milestone whose element is missing the bar reads above 1.
    return 1.0f - static_cast<float>(target - level) / static_cast<float>(target - from);
}

void Slot::SetUnlockedObject(int elementIndex) {
    if (elementIndex < 0 || static_cast<std::size_t>(elementIndex) >= hasUnlockedElemenet.size()) {
        engine::Log::Error("Index is out of range.");
        return;
    }
    hasUnlockedElemenet.Set(static_cast<std::size_t>(elementIndex));
}

bool Slot::GetInformationsAboutObjectToUnlock(int elementIndex) const {
    return elementIndex >= 0 && Flag(hasUnlockedElemenet, static_cast<std::size_t>(elementIndex));
}

float Slot::InteriorPiecePrice(int elementIndex) const { return ProfitForLevel(2 * GetMilestoneLevelTarget(elementIndex)); }

void Slot::UnlockInteriorPiece(int elementIndex) {
    SetUnlockedObject(elementIndex);
    UpdateLevelBy(0);
}

// --- Managers -----------------------------------------------------------------------------

void Slot::AssignManager(ManagerType newManagerType) {
    if (newManagerType == ManagerType::AutoRun && managerType == ManagerType::None) OnManagerHired.Invoke();
    managerType = newManagerType;
    // A floor still locked starts working when its row is made after it opens.
    if (managerType == ManagerType::AutoRun && isUnlocked) ManagerStartsWorking();
}

void Slot::ManagerStartsWorking() {
    if (MS::instance == nullptr) {
        engine::Log::Error("Slot " + name() + ": no task runner (MS) for the manager");
        return;
    }
    // Two loops on one floor would run two cycles at once and pay twice.
    managerLoop_.Stop();
    managerLoop_.handle = MS::instance->StartRoutine(ManagerLoop());
}

void Slot::ManagerStopWorking() { managerLoop_.Stop(); }

engine::Routine Slot::ManagerLoop() {
    for (;;) {
        if (timer > 0) {
            // A cycle started by a tap is simply waited for.
            co_await engine::NextFrame{};
            continue;
        }
        if (MS::instance == nullptr) co_return;
        // The managed cycles run back to back, each frame's time shared out among them; they
        // come back here once a cycle ends exactly at a frame's end (or the bound is met),
        // and the next cycle starts with the next frame.
        cycle_.handle = MS::instance->StartRoutine(ProduceUnit(true));
        if (cycle_.handle.running()) co_await cycle_.handle;
        else co_await engine::NextFrame{};
    }
}

float Slot::PowerMemo::Pow(float base, float exponent) {
    for (unsigned i = 0; i < filled; ++i) {
        const Entry& e = entries[i];
        if (e.base == base && e.exponent == exponent) return e.value;
    }
    Entry& e = filled < entries.size() ? entries[filled++] : entries[next++ % entries.size()];
    e = {base, exponent, ::Pow(base, exponent)};
    return e.value;
}

double Slot::PowerMemo::Log(float base) {
    if (!logUsed || logBase != static_cast<double>(base)) {
        logBase = base;
        logValue = std::log(static_cast<double>(base));
        logUsed = true;
    }
    return logValue;
}
