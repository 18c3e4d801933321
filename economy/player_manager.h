// The player record: currencies, every floor, purchases, timers, the contract and the
// income earned while away. One per app run, reached through PlayerManager::instance().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "economy/booster_type.h"
#include "economy/flag_list.h"
#include "economy/slot.h"
#include "platform/clock.h"
#include "platform/routine.h"

struct ManagerData;
struct UpgreadeData;

// The renovation of one floor after it was bought.
struct BuyButtonParamsToUnlock {
    std::uint64_t unlockSlotStartDateTime = 0;  // local time, ticks since year 1
    bool unlockingIsActive = false;
};

class PlayerManager {
public:
    // Stored fields, in the order of the save file. The arrays are sized once, when the
    // record is made or loaded; screens keep pointers to floors, so `slots` never grows.
    float cash = 0;
    float gold = 0;
    std::int64_t pointsToLeaderboard = 0;
    std::int32_t level = 0;
    std::vector<Slot> slots;
    std::vector<std::int32_t> slotsCounter;
    FlagList managerIsBought;
    std::vector<float> managersCost;
    FlagList upgreadeIsBought;
    std::vector<float> upgreadesCost;
    FlagList buildingMapIsBought;
    std::vector<float> buildingMapCost;
    std::vector<BuyButtonParamsToUnlock> buyButtonParamsToUnlock;
    engine::DateTime dateLastPlayed;  // UTC; the earliest date (ticks 0, kind 0) after a reset
    BoosterType boosterType = BoosterType::none;
    std::uint64_t lastBoosterStartDateTime = 0;  // local time, ticks
    // The daily reward never used this stored field. It holds the offline earnings offered
    // and not collected yet (the bits of a float in its low half; 0 when nothing is owed), so
    // they are saved in the same write as the cash they will become. Read it through
    // owedOfflineEarning().
    std::uint64_t lastTimerStartUpdateForDailyReward = 0;
    bool isBooster = false;
    bool isNotification = false;
    std::int32_t extraCashBoosterCounter = 0;
    float maxTimeOfflineEarning = 0;
    float contractPrice = 0;
    float XP = 0;

    // Not stored as such: the reward of the contract just signed has not been chosen yet.
    // Its stored form is the earliest date as the last play, which the contract's reset
    // writes and which stays until the reward is taken (see ContractRewardTaken).
    bool contractRewardOwed = false;

    // An empty record with no arrays, for the save store to fill field by field.
    struct Empty {};
    explicit PlayerManager(Empty) {}
    // A new record for the catalogue in GameData::instance: one floor per floor record,
    // prices copied, then Reset() (which saves it).
    PlayerManager();

    // The record of this run. Loads it from the store while none is held and the catalogue
    // holder exists; stays null (and tries again on the next call) when nothing can be loaded.
    static PlayerManager* instance();
    // A new record (saved at once) becomes the instance, unless a stored one exists.
    static void Create();
    // Replaces the record of this run (the save store after loading, tests); null drops it.
    static void SetInstance(std::unique_ptr<PlayerManager> record);

    void Reset();
    void ResetContract();
    void ReloadData();
    Slot& GetSlot(int index) { return slots[static_cast<std::size_t>(index)]; }

    // Money. Callers check affordability first; nothing here refuses a purchase.
    void IncrementCashBy(float amount);
    void DecrementCashBy(float amount);
    void IncrementGoldBy(float amount) { gold += amount; }
    void DecrementGoldBy(float amount) { gold -= amount; }

    // Purchases: flags and the cash prices copied from the catalogue.
    void BoughtManager(int index) { managerIsBought.Set(static_cast<std::size_t>(index)); }
    void BoughtUpgreade(int index) { upgreadeIsBought.Set(static_cast<std::size_t>(index)); }
    void BoughtBuildingMap(int index) { buildingMapIsBought.Set(static_cast<std::size_t>(index)); }
    bool HasBoughtManager(int index) const { return managerIsBought[static_cast<std::size_t>(index)]; }
    bool HasBoughtUpgreade(int index) const { return upgreadeIsBought[static_cast<std::size_t>(index)]; }
    bool HasBoughtBuildingMap(int index) const { return buildingMapIsBought[static_cast<std::size_t>(index)]; }
    float GetManagerCost(int index) const { return managersCost[static_cast<std::size_t>(index)]; }
    float GetUpgreadeCost(int index) const { return upgreadesCost[static_cast<std::size_t>(index)]; }
    float GetBuildingMapCost(int index) const { return buildingMapCost[static_cast<std::size_t>(index)]; }

    // What a purchase does once paid for (in cash or gold; the caller charges it).
    // The manager record `managerIndex` is hired: flagged, and set to work on its floor.
    void HireManager(int managerIndex);
    // The manager's effect on its floor alone: it runs the floor or cuts its prices.
    void PutManagerToWork(const ManagerData& manager);
    // The upgrade record `upgreadeIndex`: flagged, and its multiplier on its floor.
    void BuyUpgreade(int upgreadeIndex);
    void PutUpgreadeToWork(const UpgreadeData& upgreade);
    // Buys building `index` with cash; false (nothing changes) when it is owned already,
    // outside the list or the cash does not cover its price.
    bool BuyBuildingMap(int index);

    // Units produced per floor since the last contract. The counters, like the spending
    // counter and the contract level, stop at their type's limits instead of wrapping.
    void IncrementSlotsCounter(int index, int amount);
    void DecrementSlotsCounter(int index, int amount);
    int GetValueSlotsCounter(int index) const { return slotsCounter[static_cast<std::size_t>(index)]; }

    // Totals and the contract.
    float totalCashPerSecond() const;
    float DetermineEarningSinceLastPlay() const;
    // Offline earnings offered and not collected: each offer adds to what is owed (an amount
    // of 0 or less adds nothing) until it is taken, once. A stored value that is not an
    // amount reads as nothing owed.
    float owedOfflineEarning() const;
    void OweOfflineEarning(float amount);
    float TakeOwedOfflineEarning();
    // A stored record whose contract reward was never chosen: a contract level above 1 with
    // the earliest date as the last play.
    bool StoredContractRewardOwed() const;
    // The reward is given: from now on the saves carry the real date again.
    void ContractRewardTaken();
    static float ContractTargetFib(int contractLevel);
    bool shouldConsiderContract();
    engine::Routine Contract();
    void AdBooster(bool status);
    // Seconds of the double-profit booster left, from lastBoosterStartDateTime on the device's
    // local clock (negative once it is over).
    float BoosterSecondsLeft() const;
    // One extra-cash payout: twice the profit of the highest open floor below the first
    // locked one (0 while the first floor is locked), or the last floor's profit once every
    // floor is open.
    float CountExtraCash() const;

    // Saving and pausing.
    void Save() const;
    void OnSaveToDisk();
    void SetGamePaused(bool gamePaused);

private:
    static std::unique_ptr<PlayerManager> _instance;
};
