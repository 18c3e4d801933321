// A floor's prices, levels, milestones, cycle length and time text.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/economy/economy_fixture.h"

namespace {

// The tests set a floor's public fields directly, then call its pricing methods. Pricing leaves
// the level count and the cost behind in the floor, and a later purchase reads that pair, so the
// order of pricing calls matters throughout.
class SlotPricing : public EconomyTest {};

// The single-level price of level k, summed in double as a reference.
double SingleLevelsSum(const SlotData& d, int from, int count, double reduction) {
    // Going from level k to k + 1 costs initialCost × costMultiplier^k, so ten levels from level 1
    // sum the powers 1 to 10. The reduction applies once, to the total.
    double sum = 0;
    for (int k = from; k < from + count; ++k) sum += d.initialCost * std::pow(double(d.costMultiplier), k);
    return sum * (1 - reduction);
}

TEST_F(SlotPricing, BulkPriceIsTheSumOfSingleLevelPrices) {
    struct Case {
        int floor, level, levels;
        float reduction;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 1, 1, 0}, {0, 1, 10, 0}, {3, 57, 5, 0}, {9, 120, 37, 0.25f}, {42, 1, 10, 0.46f}, {99, 150, 40, 0}}) {
        // floor() gives a reference to the player's own floor and floor 0 comes up twice, so each
        // case sets both the level and the reduction.
        Slot& s = floor(c.floor);
        s.level = c.level;
        s.costReductionMultiplier = c.reduction;
        const double want = SingleLevelsSum(s.data(), c.level, c.levels, c.reduction);
        // The tolerance is a share of the price, because the floor works in single precision and
        // these prices differ by many orders of magnitude.
        EXPECT_NEAR(s.UpgreadeXLevelsCost(c.levels), want, want * 2e-5) << c.floor << " @" << c.level;
        EXPECT_EQ(s.numberOfLevelToUpgreadeBy, c.levels);
        // Pricing the same count again gives exactly the same number, which shows that a call
        // replaces the stored cost and does not add to it.
        EXPECT_EQ(s.costToUpgreadeByXLevels, s.UpgreadeXLevelsCost(c.levels));
    }
    // One level from level 1 costs c0 × m × (1 − r), evaluated in single precision.
    Slot& bar = floor(0);
    bar.level = 1;
    bar.costReductionMultiplier = 0.25f;
    const SlotData& d = bar.data();
    EXPECT_FLOAT_EQ(bar.UpgreadeXLevelsCost(1), d.initialCost * d.costMultiplier * 0.75f);
}

TEST_F(SlotPricing, LevelsTheCashBuys) {
    Slot& s = floor(2);
    s.level = 30;
    // Both values are totals from level 30, not the price of the fifth or sixth level, so any cash
    // between them buys five.
    const float fiveLevels = s.UpgreadeXLevelsCost(5);
    const float sixLevels = s.UpgreadeXLevelsCost(6);
    struct Case {
        float cash;
        int levels;
    };
    // The 0.1% margins keep the cash clear of rounding at the boundary: just under the five-level
    // total gives 4, just over it gives 5.
    for (const Case& c : std::initializer_list<Case>{{0, 0},
                                                     {fiveLevels * 0.999f, 4},
                                                     {fiveLevels * 1.001f, 5},
                                                     {(fiveLevels + sixLevels) / 2, 5},
                                                     {sixLevels * 1.001f, 6}}) {
        player().cash = c.cash;
        EXPECT_EQ(s.DetermineMaximumNumberOfLevelsPlayerCanUpgrade(), c.levels) << c.cash;
    }
    // Not capped at the top level.
    player().cash = 1e30f;
    // Whoever uses this count has to cut it to the levels left, as the bulk options do.
    EXPECT_GT(s.DetermineMaximumNumberOfLevelsPlayerCanUpgrade(), s.maxLevel());
}

TEST_F(SlotPricing, BulkOptionsNearTheTopBuyWhatIsLeft) {
    Slot& s = floor(1);
    s.level = s.maxLevel() - 2;
    // Two levels remain, so x10 is cut to 2 and the price covers just those two.
    s.bulkLevelUpIndex = 2;  // x10
    const float price = s.CalculateCurrentCostValueAdvanced();
    EXPECT_EQ(s.numberOfLevelToUpgreadeBy, 2);
    EXPECT_EQ(s.currentCostValue, price);
    // Cash equal to the price is enough, and paying it leaves exactly zero.
    player().cash = price;  // exactly the price
    EXPECT_TRUE(s.UpgreadeToLastCalculateLevel());
    EXPECT_EQ(s.level, s.maxLevel());
    EXPECT_EQ(player().cash, 0);
    // The leaderboard gains one point for the purchase, although it bought two levels. XP grows by
    // the price divided by 1e9.
    EXPECT_EQ(player().pointsToLeaderboard, 1);
    EXPECT_FLOAT_EQ(player().XP, price / 1e9f);
    // A purchase resets the stored pair to -1, the mark for nothing priced, so the next one needs
    // a new price first.
    EXPECT_EQ(s.numberOfLevelToUpgreadeBy, -1);
    EXPECT_EQ(s.costToUpgreadeByXLevels, -1);
    EXPECT_GT(screen.refreshes, 0);
}

TEST_F(SlotPricing, AtTheTopEveryOptionIsRefused) {
    Slot& s = floor(1);
    s.level = s.maxLevel();
    // With this much cash a refusal cannot come from a lack of money.
    player().cash = 1e30f;
    EXPECT_FALSE(s.upgreadeLevelExists());
    for (int option = 0; option < Constant::NUMBER_BULK_UPGREADE_OPTIONS; ++option) {
        s.bulkLevelUpIndex = option;
        // Cleared for each option, so an error logged by the previous one cannot satisfy the check
        // below.
        harness.log().Clear();
        EXPECT_EQ(s.CalculateCurrentCostValueAdvanced(), -1) << option;
        EXPECT_TRUE(harness.log().Contains("numberOfLevelsToUpgreade == 0", engine::LogLevel::Error)) << option;
        EXPECT_FALSE(s.UpgreadeToLastCalculateLevel()) << option;
    }
    EXPECT_EQ(s.level, s.maxLevel());
    EXPECT_EQ(player().cash, 1e30f);
}

TEST_F(SlotPricing, MaxWithTooLittleCashPricesOneLevelAndCannotBuyIt) {
    Slot& s = floor(0);
    s.level = 12;
    const float oneLevel = s.UpgreadeXLevelsCost(1);
    // Half the price of one level affords zero levels. MAX then prices one level instead of none,
    // and the purchase still fails on the cash check.
    player().cash = oneLevel / 2;
    EXPECT_EQ(s.UpgreadeMaxLevelsCost(), oneLevel);
    EXPECT_FALSE(s.UpgreadeToLastCalculateLevel());
    EXPECT_EQ(s.level, 12);
    EXPECT_EQ(player().cash, oneLevel / 2);

    // The global option of the main screen prices MAX the same way.
    screen.bulkOption = 3;
    // This call takes its option from the screen, not from the floor's bulkLevelUpIndex. Level and
    // cash are unchanged since the refused purchase, so the price must match.
    EXPECT_EQ(s.CalculateCurrentCostValueSimple(), oneLevel);
}

TEST_F(SlotPricing, PurchaseBuysWhatWasPricedLast) {
    Slot& s = floor(0);
    player().cash = 1e9f;
    s.UpgreadeXLevelsCost(10);
    // This replaces the ten-level price, so the purchase takes the floor from level 1 to 6, not to
    // 11.
    const float fiveLevels = s.UpgreadeXLevelsCost(5);
    ASSERT_TRUE(s.UpgreadeToLastCalculateLevel());
    EXPECT_EQ(s.level, 6);
    EXPECT_EQ(player().cash, 1e9f - fiveLevels);
    // Plenty of cash is left, so only the cleared price can cause this refusal.
    EXPECT_FALSE(s.UpgreadeToLastCalculateLevel()) << "nothing priced since";
}

TEST_F(SlotPricing, APriceShownLeavesThePurchaseAsPriced) {
    Slot& s = floor(4);
    s.level = s.maxLevel() - 7;
    player().cash = 1e30f;
    // This is the purchase waiting to be made; showing other prices must leave its count and cost
    // alone.
    const float pending = s.UpgreadeXLevelsCost(1);
    // Every option shows what the mutating price gives, the top level cutting x10 to 7 and
    // MAX to what is left.
    for (int option = 0; option < Constant::NUMBER_BULK_UPGREADE_OPTIONS; ++option) {
        // The option is passed in and the result only returned, unlike
        // CalculateCurrentCostValueAdvanced, which reads bulkLevelUpIndex and overwrites the
        // stored pair.
        const float shown = s.BulkOptionPriceShown(option);
        EXPECT_EQ(s.numberOfLevelToUpgreadeBy, 1) << option;
        EXPECT_EQ(s.costToUpgreadeByXLevels, pending) << option;
        s.bulkLevelUpIndex = option;
        EXPECT_EQ(shown, s.CalculateCurrentCostValueAdvanced()) << option;
        // The mutating call above replaced the waiting purchase, so it is priced again for the
        // next option and for the purchase after the loop.
        s.UpgreadeXLevelsCost(1);
    }
    ASSERT_TRUE(s.UpgreadeToLastCalculateLevel());
    EXPECT_EQ(s.level, s.maxLevel() - 6) << "bought the one level priced, not a shown option";
    s.level = s.maxLevel();
    // At the top the shown price is -1, the same answer the mutating price gives.
    EXPECT_EQ(s.BulkOptionPriceShown(0), -1);
}

// Floor 0 gets milestones at 25, 50 and 100 and an interior of two pieces, so the third
// milestone needs no piece.
class SlotMilestones : public EconomyTest {
protected:
    // The interior is held by shared pointer, so it is copied before the resize; other holders of
    // the original template keep all their pieces.
    void EditCatalogue(Catalogue& c) override {
        c.slots[0].milestoneMultipliers = {{25, 2}, {50, 5}, {100, 9}};
        auto interior = std::make_shared<InteriorTemplate>(*c.slots[0].interior);
        interior->interiorObjects.resize(2);
        c.slots[0].interior = interior;
    }
};

TEST_F(SlotMilestones, TwoMilestonesPassedAtOnceKeepTheLastMultiplier) {
    Slot& s = floor(0);
    // One list is sized by the interior's pieces and the other by the milestones, so index 2 is
    // valid for a milestone but not for a piece.
    ASSERT_EQ(s.hasUnlockedElemenet.size(), 2u);
    ASSERT_EQ(s.hasRechedMilestone.size(), 3u);
    s.SetUnlockedObject(0);
    s.SetUnlockedObject(1);
    s.UpdateLevelBy(59);  // level 60
    EXPECT_TRUE(s.hasRechedMilestone[0]);
    EXPECT_TRUE(s.hasRechedMilestone[1]);
    EXPECT_FALSE(s.hasRechedMilestone[2]);
    // A milestone replaces the multiplier and does not multiply it: passing 25 and 50 gives 5, not
    // 2 × 5 = 10.
    EXPECT_EQ(s.milestoneProfitMultiplier, 5);
    EXPECT_FLOAT_EQ(s.profit(), s.data().initialProfit * 60 * 5);
}

TEST_F(SlotMilestones, MilestoneWaitsForItsInteriorPiece) {
    Slot& s = floor(0);
    s.UpdateLevelBy(29);  // level 30, piece 0 missing
    EXPECT_FALSE(s.hasRechedMilestone[0]);
    EXPECT_EQ(s.milestoneProfitMultiplier, 1);
    s.SetUnlockedObject(0);
    EXPECT_EQ(s.milestoneProfitMultiplier, 1) << "buying the piece alone changes nothing";
    // Adding zero levels runs the milestone check again at level 30, which is how a piece bought
    // late takes effect.
    s.UpdateLevelBy(0);
    EXPECT_TRUE(s.hasRechedMilestone[0]);
    EXPECT_EQ(s.milestoneProfitMultiplier, 2);

    // The milestone past the interior's pieces needs none; piece 1 still gates milestone 1.
    s.UpdateLevelBy(70);
    EXPECT_FALSE(s.hasRechedMilestone[1]);
    EXPECT_TRUE(s.hasRechedMilestone[2]);
    EXPECT_EQ(s.milestoneProfitMultiplier, 9);

    harness.log().Clear();
    // Milestone 2 exists but piece 2 does not, so unlocking it logs an error and the query for it
    // returns false.
    s.SetUnlockedObject(2);
    EXPECT_TRUE(harness.log().Contains("Index is out of range.", engine::LogLevel::Error));
    EXPECT_FALSE(s.GetInformationsAboutObjectToUnlock(2));
}

TEST_F(SlotMilestones, NextMilestonePercentage) {
    Slot& s = floor(0);
    // Progress is 1 − (next − level) / (next − previous), with level 1 as the start before the
    // first milestone: 1 − 24 / 24 = 0.
    EXPECT_EQ(s.nextMilestonePercentage(), 0) << "level 1, first milestone at 25";
    s.level = 25;
    EXPECT_EQ(s.nextMilestonePercentage(), 1) << "at 25 with the piece missing";
    s.level = 31;
    // The milestone at 25 is still open and stays the target, so level 31 reads 1 + 6 / 24 = 1.25.
    EXPECT_FLOAT_EQ(s.nextMilestonePercentage(), 1 - (25 - 31) / 24.0f) << "not clamped";
    s.SetUnlockedObject(0);
    s.UpdateLevelBy(0);
    s.level = 40;
    // With 25 reached, the span runs from 25 to 50, and level 40 reads 1 − 10 / 25 = 0.6.
    EXPECT_FLOAT_EQ(s.nextMilestonePercentage(), 1 - (50 - 40) / 25.0f);
    s.SetUnlockedObject(1);
    s.UpdateLevelBy(60);  // level 100: every milestone reached
    // With no milestone left to aim for the result is 0, not 1.
    EXPECT_EQ(s.nextMilestonePercentage(), 0);
}

TEST_F(SlotMilestones, ProfitPreviewMultipliesEveryMilestoneUpToTheLevel) {
    Slot& s = floor(0);
    s.upgradeProfitMultiplier = 3;
    const float p0 = s.data().initialProfit;
    EXPECT_FLOAT_EQ(s.ProfitForLevel(10), p0 * 10 * 3);
    // The preview multiplies the milestones, 2 × 5 = 10 at level 50, where profit() would use 5
    // alone. It also counts them although no interior piece has been unlocked here.
    EXPECT_FLOAT_EQ(s.ProfitForLevel(50), p0 * 50 * (2 * 5) * 3);
    EXPECT_FLOAT_EQ(s.ProfitForLevel(100), p0 * 100 * (2 * 5 * 9) * 3);
    // The cash rate divides the previewed profit by the cycle at the floor's current level, not at
    // the level asked about.
    EXPECT_FLOAT_EQ(s.CashPerSecondForLevel(50), s.ProfitForLevel(50) / s.timeToProduce());
}

// Floor 0 runs 1-second cycles that shrink tenfold a level; floor 1 keeps a cycle far
// below a frame.
class SlotCycle : public EconomyTest {
protected:
    void EditCatalogue(Catalogue& c) override {
        c.slots[0].initialTime = 1;
        // A cycle lasts initialTime × timeMultiplier^level. At level 1 that is 1e-10 s on floor 0
        // and 1e-3 × 0.5 = 5e-4 s on floor 1.
        c.slots[0].timeMultiplier = 1e-10f;
        c.slots[1].initialTime = 1e-3f;
        c.slots[1].timeMultiplier = 0.5f;
    }
};

TEST_F(SlotCycle, OnlyACycleThatIsNotAboveZeroBecomesOneHundredth) {
    Slot& s = floor(0);
    s.level = 5;  // 1 × (1e-10)^5 underflows to 0
    // The fallback replaces only a result that is not above zero; it is no lower limit, so shorter
    // positive cycles are not raised to 0.01.
    EXPECT_EQ(s.timeToProduce(), 0.01f);
    s.level = 1;
    EXPECT_FLOAT_EQ(s.timeToProduce(), 1e-10f) << "a tiny positive cycle stays";
    EXPECT_FLOAT_EQ(floor(1).timeToProduce(), 5e-4f);
    EXPECT_FLOAT_EQ(s.timeSpeedAfterEachUpgrade(), 1 - 1e-10f);
}

TEST_F(SlotCycle, TimeText) {
    Slot& s = floor(0);
    struct Case {
        float seconds;
        const char* text;
    };
    // Time is rounded to the nearest second before it is split: 59.9996 becomes 60 and carries
    // into the minutes, 59.4994 stays 59. Hours do not wrap into days, so two days and 61 seconds
    // read 48:01:01.
    for (const Case& c : std::initializer_list<Case>{{0, "00:00:00"},
                                                     {3725.4f, "01:02:05"},
                                                     {360000, "100:00:00"},
                                                     {59.9996f, "00:01:00"},
                                                     {59.4994f, "00:00:59"},
                                                     {86400 * 2 + 61, "48:01:01"}}) {
        s.timer = c.seconds;
        EXPECT_EQ(s.timeDisplayString(), c.text) << c.seconds;
    }
}

}  // namespace
