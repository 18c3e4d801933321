// The player record: creation, money, totals, income while away, contracts, the booster,
// pausing and records loaded from a store.
#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "tests/economy/economy_fixture.h"

namespace {

// Exercises the player's money, totals and saved state by calling the record directly and reading
// its fields back. The three fixtures differ in their catalogue: the plain one takes it as it
// comes, while the other two fix floor 0's cycle at one second so that amounts can be worked out
// by hand. Many tests write fields such as cash, level or dateLastPlayed straight into the record,
// then call the method that derives something from them. Time passes by advancing the harness
// clock or stepping frames, and the shared store and screen count saves, refreshes and cash
// animations.
class PlayerRecord : public EconomyTest {};

TEST_F(PlayerRecord, NewRecord) {
    PlayerManager& p = player();
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.gold, 50);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.extraCashBoosterCounter, 3);
    EXPECT_EQ(p.maxTimeOfflineEarning, 3600);
    EXPECT_TRUE(p.isNotification);
    EXPECT_EQ(p.boosterType, BoosterType::none);
    EXPECT_EQ(p.dateLastPlayed.ticks, 0);
    EXPECT_EQ(p.dateLastPlayed.kind, engine::DateTimeKind::Unspecified);
    EXPECT_EQ(store.saves, 1) << "a new record is written at once";

    const GameData& c = *GameData::instance;
    // The three sizes are asserted, not just expected, because the lines below index these arrays
    // and would read past a shorter one.
    ASSERT_EQ(p.slots.size(), 100u);
    ASSERT_EQ(p.managerIsBought.size(), c.managers.size());
    ASSERT_EQ(p.upgreadesCost.size(), 100u);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(p.HasBoughtBuildingMap(b), c.buildingMapData[b].isActive) << b;
    EXPECT_EQ(p.GetManagerCost(150), c.managers[150].cost);
    EXPECT_EQ(p.GetBuildingMapCost(4), c.buildingMapData[4].cost);
    for (int i = 0; i < 100; ++i) {
        const Slot& s = p.slots[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.index(), i);
        EXPECT_EQ(s.level, 1);
        EXPECT_EQ(s.isUnlocked, i == 0);
        EXPECT_EQ(p.buyButtonParamsToUnlock[static_cast<std::size_t>(i)].unlockingIsActive, false);
    }
    // The floor's price of one level is ready after a reset.
    EXPECT_EQ(p.slots[0].numberOfLevelToUpgreadeBy, 1);
    EXPECT_GT(p.slots[0].currentCostValue, 0);
}

TEST_F(PlayerRecord, SpendingRuleAndCashAnimation) {
    PlayerManager& p = player();
    p.IncrementCashBy(2.5e9f);
    EXPECT_EQ(screen.cashAnimations, 1);
    // Spending the whole balance is allowed and leaves exactly zero. The 2.5e9 that came in shows
    // as 2.5 XP, so XP is counted in billions, while the leaderboard counter stands at one.
    p.DecrementCashBy(p.cash);
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.pointsToLeaderboard, 1);
    EXPECT_FLOAT_EQ(p.XP, 2.5f);
    p.IncrementGoldBy(5);
    // A new record holds 50 gold, so 50 + 5 - 20 leaves 35.
    p.DecrementGoldBy(20);
    EXPECT_EQ(p.gold, 35);
    EXPECT_EQ(p.pointsToLeaderboard, 1) << "gold is not counted";
}

TEST_F(PlayerRecord, CountersFromAStoredRecordStopAtTheirLimits) {
    PlayerManager& p = player();
    // One more count would overflow the signed 64-bit integer, which is undefined behaviour in
    // C++, so the counter has to stay where it is.
    p.pointsToLeaderboard = INT64_MAX;
    p.IncrementCashBy(10);
    p.DecrementCashBy(5);
    EXPECT_EQ(p.pointsToLeaderboard, INT64_MAX);

    p.slotsCounter[0] = INT32_MAX;
    p.IncrementSlotsCounter(0, 1);
    EXPECT_EQ(p.slotsCounter[0], INT32_MAX);
    p.slotsCounter[1] = INT32_MIN;
    p.DecrementSlotsCounter(1, 3);
    EXPECT_EQ(p.slotsCounter[1], INT32_MIN);
    p.slotsCounter[1] = 5;
    // Taking away a negative count adds: 5 + 2147483648 is 2147483653, past the limit of
    // 2147483647. INT32_MIN cannot be negated in 32 bits either, so the sum needs a wider type
    // before it is clamped.
    p.DecrementSlotsCounter(1, INT32_MIN);
    EXPECT_EQ(p.slotsCounter[1], INT32_MAX);

    // A cycle's count at the limit, and a contract at the last contract level.
    p.slotsCounter[0] = INT32_MAX;
    floor(0).StartProducingOrSpeedUp();
    // The extra tenth of a second makes sure the cycle ends, so its own count is what meets the
    // limit.
    harness.StepSeconds(floor(0).timeToProduce() + 0.1f);
    EXPECT_EQ(p.slotsCounter[0], INT32_MAX);
    p.level = INT32_MAX;
    p.ResetContract();
    EXPECT_EQ(p.level, INT32_MAX);
    // Cash stops at the largest float rather than become infinite.
    p.cash = std::numeric_limits<float>::max();
    // The largest float is about 3.4e38. Adding 1e38 would overflow to infinity, and no later
    // spending could bring an infinite balance down again.
    p.IncrementCashBy(1e38f);
    EXPECT_EQ(p.cash, std::numeric_limits<float>::max());
}

TEST_F(PlayerRecord, ContractTargetsFollowTheFibonacciNumbers) {
    PlayerManager& p = player();
    // Each target from the third on is the sum of the two before it, in billions: 3 + 5 = 8, 5 + 8
    // = 13.
    const float want[] = {1e9f, 2e9f, 3e9f, 5e9f, 8e9f, 13e9f};
    for (int level = 1; level <= 6; ++level) {
        p.level = level;
        p.cash = 0;
        // With no cash the answer is no, but the call still matters: level was written directly,
        // and contractPrice is read only after the call has worked out the target for it.
        EXPECT_FALSE(p.shouldConsiderContract());
        EXPECT_EQ(p.contractPrice, want[level - 1]) << level;
    }
    p.level = 1;
    p.cash = 1e9f;
    EXPECT_FALSE(p.shouldConsiderContract()) << "exactly the target is not enough";
    // Floats near 1e9 lie 64 apart, so this is 1,000,000,064, the smallest balance above the
    // target.
    p.cash = std::nextafter(1e9f, 2e9f);
    EXPECT_TRUE(p.shouldConsiderContract());
    EXPECT_EQ(p.contractPrice, 1e9f);

    // With the first two Fibonacci numbers both 1, the 40th is 102334155. Level 1 uses the second
    // number and level 6 the seventh, 13, so a level's target is one place further on than the
    // level itself. The tolerance leaves about 102 for float rounding.
    EXPECT_NEAR(PlayerManager::ContractTargetFib(40), 102334155.0, 102334155.0 * 1e-6);
    // A damaged record's absurd level ends in infinity at once instead of a long loop.
    EXPECT_TRUE(std::isinf(PlayerManager::ContractTargetFib(INT_MAX)));
    // No finite balance exceeds an infinite target. As the target's place is level + 1, the
    // largest level is also where a plain int addition would overflow.
    p.level = INT_MAX;
    EXPECT_FALSE(p.shouldConsiderContract());
}

// Floor 0 earns exactly 50 a second when it runs by itself.
class Income : public EconomyTest {
protected:
    // A time multiplier of 1 keeps the cycle at one second whatever the level, and 50 a cycle
    // makes 50 a second.
    void EditCatalogue(Catalogue& c) override {
        c.slots[0].initialTime = 1;
        c.slots[0].timeMultiplier = 1;
        c.slots[0].initialProfit = 50;
    }
};

TEST_F(Income, TotalCountsOnlyOpenFloorsWithTheirManager) {
    PlayerManager& p = player();
    EXPECT_EQ(p.totalCashPerSecond(), 0);
    p.BoughtManager(0);
    p.BoughtManager(1);  // floor 1 is still locked
    EXPECT_EQ(p.totalCashPerSecond(), 50);
    // The booster doubles the profit, so 50 a second becomes 100, and switching it off restores 50
    // exactly.
    p.AdBooster(true);
    EXPECT_EQ(p.totalCashPerSecond(), 100);
    p.AdBooster(false);
    EXPECT_EQ(p.totalCashPerSecond(), 50);
}

TEST_F(Income, AnExtraCashPayoutIsTwiceTheTopOpenFloorsProfit) {
    PlayerManager& p = player();
    const int floors = static_cast<int>(p.slots.size());
    EXPECT_EQ(p.CountExtraCash(), 2 * p.GetSlot(0).profit()) << "a new game: the bar only";
    p.GetSlot(1).SetUnlocked();
    p.GetSlot(2).SetUnlocked();
    EXPECT_EQ(p.CountExtraCash(), 2 * p.GetSlot(2).profit());
    for (Slot& s : p.slots) s.SetUnlocked();
    EXPECT_EQ(p.CountExtraCash(), p.GetSlot(floors - 1).profit()) << "every floor open: the last one's profit, once";
    // Floors 1 and up are still open here, yet the payout is nothing: a locked first floor
    // outweighs the open ones above it.
    p.GetSlot(0).isUnlocked = false;
    EXPECT_EQ(p.CountExtraCash(), 0) << "only a damaged save leaves the first floor locked";
}

TEST_F(Income, TheBoosterRunsFifteenMinutesOnTheDeviceClock) {
    PlayerManager& p = player();
    p.lastBoosterStartDateTime = static_cast<std::uint64_t>(harness.clock().LocalNowTicks());
    EXPECT_FLOAT_EQ(p.BoosterSecondsLeft(), 900);
    // 900 - 899.5 leaves half a second. The further second below takes the result to -0.5, so
    // callers must treat a negative value as an ended booster.
    harness.AdvanceClock(899.5);
    EXPECT_FLOAT_EQ(p.BoosterSecondsLeft(), 0.5f);
    harness.AdvanceClock(1);
    EXPECT_LT(p.BoosterSecondsLeft(), 0);
    // A clock set back before the start ends the booster at once.
    p.lastBoosterStartDateTime = static_cast<std::uint64_t>(harness.clock().LocalNowTicks()) + 10'000'000;
    // The start lies 10,000,000 ticks ahead, which is one second. A plain difference would give
    // 901 seconds left and let a player stretch the booster by setting the clock back.
    EXPECT_LT(p.BoosterSecondsLeft(), 0);
}

TEST_F(Income, EarningsWhileAwayAreATenthForACappedTime) {
    PlayerManager& p = player();
    // Moves the last-played moment back from the current UTC time instead of advancing the clock.
    // A negative argument puts it in the future.
    const auto awayFor = [&](double seconds) {
        p.dateLastPlayed = engine::DateTime::UtcNow().AddSeconds(-seconds);
        return p.DetermineEarningSinceLastPlay();
    };
    EXPECT_EQ(awayFor(7200), 0) << "no floor runs by itself";
    p.BoughtManager(0);
    // Two hours away count as the 3600 seconds of the cap: 50 * 3600 / 10 = 18000. The ten minutes
    // below stay under it: 50 * 600 / 10 = 3000.
    EXPECT_FLOAT_EQ(awayFor(7200), 18000);
    EXPECT_FLOAT_EQ(awayFor(600), 3000);
    EXPECT_TRUE(harness.log().Contains("In determine"));
    EXPECT_LT(awayFor(-600), 0) << "a clock set back gives a negative result";
    p.dateLastPlayed = engine::DateTime{};  // after a reset: the full cap
    EXPECT_FLOAT_EQ(p.DetermineEarningSinceLastPlay(), 18000);
    p.maxTimeOfflineEarning = 7200;
    // The last-played date is still empty, so the doubled cap alone decides: 50 * 7200 / 10 =
    // 36000.
    EXPECT_FLOAT_EQ(p.DetermineEarningSinceLastPlay(), 36000);
}

// What is owed for time away is kept in the record until taken: offers add up, a take pays
// it once, and a stored value that is no amount owes nothing.
TEST_F(Income, OwedEarningsAddUpAreTakenOnceAndABadStoredValueOwesNothing) {
    PlayerManager& p = player();
    EXPECT_EQ(p.owedOfflineEarning(), 0.0f) << "a new record owes nothing";
    p.OweOfflineEarning(1234.5f);
    // Zero and negative offers are ignored. The negative one matters because a clock set back
    // makes DetermineEarningSinceLastPlay() return less than zero.
    p.OweOfflineEarning(0);
    p.OweOfflineEarning(-5);
    p.OweOfflineEarning(100);
    EXPECT_FLOAT_EQ(p.owedOfflineEarning(), 1334.5f);
    EXPECT_FLOAT_EQ(p.TakeOwedOfflineEarning(), 1334.5f);
    EXPECT_EQ(p.TakeOwedOfflineEarning(), 0.0f) << "taken once";
    p.OweOfflineEarning(std::numeric_limits<float>::max());
    p.OweOfflineEarning(std::numeric_limits<float>::max());
    EXPECT_EQ(p.owedOfflineEarning(), std::numeric_limits<float>::max()) << "held at the largest amount";

    struct Case {
        std::uint64_t stored;
        const char* what;
    };
    for (const Case& c : {Case{0x7FC0'0000u, "not a number"}, Case{0x7F80'0000u, "infinite"},
                          Case{0xC2C8'0000u, "negative"}, Case{0x1'4000'0000u, "wider than a float"}}) {
        // The owed amount is kept in this 64-bit field as the bit pattern of a float, whatever the
        // field is called. The cases therefore write raw bits: 0xC2C80000 is -100, and the last
        // case has a bit set above the lower 32.
        p.lastTimerStartUpdateForDailyReward = c.stored;
        EXPECT_EQ(p.owedOfflineEarning(), 0.0f) << c.what;
        p.OweOfflineEarning(10);
        EXPECT_EQ(p.owedOfflineEarning(), 10.0f) << c.what << ": a new offer starts from nothing";
    }
}

// Floor 0 with one-second cycles, so a contract can land in the middle of one.
class Contract : public EconomyTest {
protected:
    void EditCatalogue(Catalogue& c) override {
        c.slots[0].initialTime = 1;
        c.slots[0].timeMultiplier = 1;
    }
    // Starting the routine runs its first part at once, so the tests can check the reset record
    // without stepping a frame. The handle is kept to see when the rest has ended.
    void Sign() {
        contract = MS::instance->StartRoutine(player().Contract());
    }
    engine::RoutineHandle contract;
};

TEST_F(Contract, ContractResetsTheFloorsAndKeepsWhatItPromises) {
    PlayerManager& p = player();
    Slot& bar = floor(0);
    bar.UpdateLevelBy(24);
    bar.SetUnlockedObject(0);
    bar.UpdateLevelBy(0);
    floor(1).SetUnlocked();
    p.BoughtManager(1);
    p.BoughtUpgreade(0);
    p.IncrementSlotsCounter(0, 7);
    p.gold = 80;
    // Above the 1e9 that level 1 asks for.
    p.cash = 2e9f;
    p.maxTimeOfflineEarning = 7200;
    p.extraCashBoosterCounter = 1;
    p.buyButtonParamsToUnlock[2] = {12345, true};
    p.AdBooster(true);
    // Taken after the setup, so that only saves made by signing are counted.
    const int savesBefore = store.saves;

    Sign();
    EXPECT_TRUE(contract.running());
    EXPECT_EQ(p.cash, 0);
    EXPECT_EQ(p.XP, 0);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.pointsToLeaderboard, 1);
    EXPECT_FALSE(p.HasBoughtManager(1));
    EXPECT_FALSE(p.HasBoughtUpgreade(0));
    EXPECT_EQ(p.GetValueSlotsCounter(0), 0);
    EXPECT_EQ(bar.level, 1);
    EXPECT_FALSE(bar.GetInformationsAboutObjectToUnlock(0));
    EXPECT_EQ(bar.milestoneProfitMultiplier, 1);
    EXPECT_FALSE(floor(1).isUnlocked);
    EXPECT_FLOAT_EQ(bar.contractProfitMultiplier, 1.2f);
    EXPECT_EQ(bar.adBoosterMultiplier, 2) << "the booster survives";
    EXPECT_EQ(p.gold, 80);
    EXPECT_EQ(p.maxTimeOfflineEarning, 7200);
    EXPECT_EQ(p.extraCashBoosterCounter, 1);
    EXPECT_TRUE(p.HasBoughtBuildingMap(0));
    EXPECT_EQ(p.buyButtonParamsToUnlock[2].unlockSlotStartDateTime, 12345u);
    EXPECT_EQ(p.dateLastPlayed.ticks, engine::DateTime::UtcNow().ticks);
    EXPECT_EQ(store.saves, savesBefore + 1);
    EXPECT_GT(screen.refreshes, 0);

    harness.StepSeconds(1.1f);
    EXPECT_FALSE(contract.running()) << "the task ends a second later";
}

TEST_F(Contract, ContractDuringACycleCancelsItsPayAndRaisesLaterProfit) {
    PlayerManager& p = player();
    Slot& bar = floor(0);
    // The booster is switched off first so that the profit noted here is the plain one, and later
    // amounts differ from it by the contract factor alone.
    p.AdBooster(false);
    const float before = bar.profit();
    bar.StartProducingOrSpeedUp();
    Frames(30);
    // The balance is still zero here, yet the level goes up. The routine does not check the target
    // itself, so a caller that wants the rule kept must ask shouldConsiderContract() first.
    Sign();
    // Thirty frames of the one-second cycle had already run, so sixty more would have finished and
    // paid it had it survived.
    Frames(60);
    EXPECT_FALSE(bar.isProducing);
    EXPECT_EQ(p.cash, 0) << "the interrupted cycle pays nothing";
    EXPECT_EQ(p.GetValueSlotsCounter(0), 0);

    bar.StartProducingOrSpeedUp();
    Frames(65);
    EXPECT_FLOAT_EQ(p.cash, before * 1.2f);

    // Lets the first contract's task end before the second is started. The factors then multiply:
    // 1.2 * 1.2 = 1.44.
    harness.StepSeconds(1.1f);
    Sign();
    EXPECT_FLOAT_EQ(bar.contractProfitMultiplier, 1.2f * 1.2f);
    EXPECT_FLOAT_EQ(bar.profit(), before * 1.2f * 1.2f);
    EXPECT_EQ(p.level, 3);
}

TEST_F(Contract, ContractStopsManagedFloors) {
    PlayerManager& p = player();
    p.BoughtManager(0);
    // Buying records the ownership in the player record, while assigning starts the floor's loop.
    // A working manager needs both here.
    floor(0).AssignManager(Slot::ManagerType::AutoRun);
    Frames(130);
    ASSERT_GT(p.cash, 0);
    Sign();
    // Five seconds, long enough for a loop that was still alive to pay several one-second cycles.
    Frames(300);
    EXPECT_EQ(p.cash, 0);
    EXPECT_FALSE(floor(0).managerIsWorking());
    EXPECT_EQ(floor(0).managerType, Slot::ManagerType::None);
}

TEST_F(PlayerRecord, PausingStopsAndResumingRestartsTheManagers) {
    PlayerManager& p = player();
    floor(1).SetUnlocked();
    for (int i : {0, 1}) {
        p.BoughtManager(i);
        floor(i).AssignManager(Slot::ManagerType::AutoRun);
    }
    const int savesBefore = store.saves;
    p.SetGamePaused(true);
    EXPECT_FALSE(floor(0).managerIsWorking());
    EXPECT_FALSE(floor(1).managerIsWorking());
    EXPECT_EQ(store.saves, savesBefore + 1);
    EXPECT_EQ(p.dateLastPlayed.kind, engine::DateTimeKind::Utc);
    // The moment of pausing is stored in UTC, the same clock DetermineEarningSinceLastPlay() is
    // tested against, so time away can be counted from it.
    EXPECT_EQ(p.dateLastPlayed.ticks, engine::DateTime::UtcNow().ticks);

    p.SetGamePaused(false);
    EXPECT_TRUE(floor(0).managerIsWorking());
    EXPECT_TRUE(floor(1).managerIsWorking());
    EXPECT_FALSE(floor(2).managerIsWorking());
}

TEST_F(PlayerRecord, StoredRecordIsLoadedLazilyAndKeptWhenPresent) {
    // Drops the fixture's record, so the next access has to go to the store.
    PlayerManager::SetInstance(nullptr);
    store.exists = true;
    PlayerManager::Create();
    int loads = 0;
    store.load = [&]() -> std::unique_ptr<PlayerManager> {
        ++loads;
        return nullptr;
    };
    EXPECT_EQ(PlayerManager::instance(), nullptr) << "a stored record exists, so Create made none";
    EXPECT_EQ(PlayerManager::instance(), nullptr);
    EXPECT_EQ(loads, 2) << "an empty load is tried again on the next access";

    store.load = [&]() {
        ++loads;
        auto record = std::make_unique<PlayerManager>();
        record->cash = 42;
        return record;
    };
    ASSERT_NE(PlayerManager::instance(), nullptr);
    EXPECT_EQ(PlayerManager::instance()->cash, 42);
    // The first access above made the third load. Reading the cash went through instance() again
    // without another, so a loaded record is kept.
    EXPECT_EQ(loads, 3);
}

TEST_F(PlayerRecord, ReloadDataRefreshesPricesAndKeepsOwnership) {
    PlayerManager& p = player();
    // Overwrites the manager prices with a wrong value, so a correct one afterwards can only come
    // from the catalogue.
    p.managersCost.assign(p.managersCost.size(), 1);
    p.upgreadesCost.resize(50);  // stored by an older catalogue
    p.buildingMapCost.push_back(7);  // or a longer one
    p.BoughtManager(3);
    p.ReloadData();
    const GameData& c = *GameData::instance;
    EXPECT_EQ(p.GetManagerCost(3), c.managers[3].cost);
    EXPECT_EQ(p.GetUpgreadeCost(49), c.upgreades[49].cost);
    // Reloading neither grows a short list nor cuts a long one: it refreshes the entries both
    // sides have and leaves the extra 7 alone.
    EXPECT_EQ(p.upgreadesCost.size(), 50u);
    EXPECT_EQ(p.buildingMapCost.back(), 7);
    EXPECT_TRUE(p.HasBoughtManager(3));
}

// A record read from a damaged or older save may hold flags of the wrong length or a bulk
// option that does not exist; the floor works on without reading past its arrays.
TEST_F(PlayerRecord, FloorOfADamagedRecordStaysSafe) {
    Slot& s = floor(0);
    s.hasRechedMilestone.clear();
    s.hasUnlockedElemenet.resize(1);
    // Level 1 + 60 = 61. With no flags to record a reached milestone, the multiplier has to stay
    // at 1.
    s.UpdateLevelBy(60);
    EXPECT_EQ(s.milestoneProfitMultiplier, 1);
    const int first = s.GetMilestoneLevelTarget(0);
    // No flag marks the first target as passed, so progress is still measured towards it from
    // level 1. The fraction goes above 1 when level 61 is already beyond that target.
    EXPECT_FLOAT_EQ(s.nextMilestonePercentage(), 1 - static_cast<float>(first - 61) / static_cast<float>(first - 1));
    EXPECT_FALSE(s.GetInformationsAboutObjectToUnlock(5));

    s.bulkLevelUpIndex = -3;
    // Cleared so that the error found below can only come from this call, which falls back to the
    // price of a single level.
    harness.log().Clear();
    EXPECT_EQ(s.CalculateCurrentCostValueAdvanced(), s.UpgreadeXLevelsCost(1));
    EXPECT_TRUE(harness.log().Contains("bulk option -3", engine::LogLevel::Error));
}

}  // namespace
