// The balance simulator: a seed repeats a run, the income it plays with is the game's own,
// and its contract is the game's contract.
#include <gtest/gtest.h>

#include "simulator.h"

namespace {

// Loaded on first use and then shared by every world in this test program, which is why it is
// handed out as const.
const Catalogue& Shipped() {
    static const Catalogue catalogue = [] {
        CatalogueLoad load = LoadCatalogueFile(GameData::CataloguePath());
        // ADD_FAILURE records the error and carries on, which a function returning a value needs,
        // since ASSERT macros can only return void. The caller then gets an empty catalogue, and
        // the failure is charged to whichever test asked first.
        if (!load.ok()) ADD_FAILURE() << load.error;
        return load.ok() ? std::move(*load.catalogue) : Catalogue{};
    }();
    return catalogue;
}

// A new world for each call, so nothing from an earlier run can leak into the next. The result is
// returned by value because the simulator that holds it ends with this function.
SimResult RunOnce(SimOptions options) {
    SimWorld world(Shipped());
    Simulator simulator(world, options);
    simulator.Run();
    return simulator.result();
}

// Flattens events and samples into text, so two runs compare as one string and a mismatch shows
// the differing lines. Times are compared to six decimals and amounts to nine significant digits.
std::string Trace(const SimResult& r) {
    std::string text;
    char line[160];
    for (const SimEvent& e : r.events) {
        std::snprintf(line, sizeof line, "%.6f %s\n", e.at, e.text.c_str());
        text += line;
    }
    for (const SimSample& s : r.samples) {
        std::snprintf(line, sizeof line, "%.6f %.9g %.9g %d\n", s.at, s.cash, s.income, s.floorsOpen);
        text += line;
    }
    return text;
}

TEST(Simulator, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    for (const auto strategy : {SimOptions::Strategy::Greedy, SimOptions::Strategy::Idle}) {
        SimOptions options;
        options.strategy = strategy;
        // The idle strategy gets a whole day and the greedy one three hours; both have to pass the
        // minimum of events checked below.
        options.hours = strategy == SimOptions::Strategy::Greedy ? 3 : 24;
        options.boosters = true;
        options.seed = 7;
        const SimResult first = RunOnce(options);
        const SimResult second = RunOnce(options);
        // Guards the comparison that follows: two runs in which nothing happened would have equal
        // traces whatever the seed did.
        ASSERT_GT(first.events.size(), 5u) << "the run must get somewhere";
        EXPECT_EQ(Trace(first), Trace(second));
        // The seed is the only option changed, so a different trace can come from nothing else.
        options.seed = 8;
        EXPECT_NE(Trace(first), Trace(RunOnce(options)));
    }
}

TEST(Simulator, IncomeOfAStateIsTheGamesTotalCashPerSecond) {
    SimWorld world(Shipped());
    PlayerManager& p = world.player();
    Simulator simulator(world, SimOptions{});
    // Floors open with and without managers, levels past milestones, an upgrade, a
    // contract bonus, a piece of interior and the advert booster.
    for (int i = 0; i < 6; ++i) p.GetSlot(i).SetUnlocked();
    // Floor 12 is opened apart from floors 0 to 5, leaving a gap, so the sum cannot stop at the
    // first closed floor.
    p.GetSlot(12).SetUnlocked();
    p.GetSlot(0).UpdateLevelBy(30);
    p.GetSlot(2).UpdateLevelBy(9);
    p.GetSlot(0).UnlockInteriorPiece(0);
    p.HireManager(0);
    p.HireManager(2);
    p.HireManager(12);
    p.BuyUpgreade(2);
    p.GetSlot(5).UpdateContractProfitMultiplier(1.2f);
    // Compared for exact equality, not within a tolerance: the simulator has to arrive at the very
    // number the game computes. It is also asked without a Run, so Income must read the record as
    // it stands now.
    EXPECT_EQ(simulator.Income(), static_cast<double>(p.totalCashPerSecond()));
    // Floor 5 carries the contract bonus of 1.2 but had no manager during the first comparison.
    // Hiring one and switching the booster on gives a second state to compare.
    p.HireManager(5);
    p.AdBooster(true);
    EXPECT_EQ(simulator.Income(), static_cast<double>(p.totalCashPerSecond()));
    // Rules out the case where both sides agree merely because both are zero.
    EXPECT_GT(simulator.Income(), 0);
}

// The parts of the record a contract touches, and those it must leave.
std::string Snapshot(const PlayerManager& p) {
    std::string text;
    char line[256];
    // Nine significant digits are enough to tell any two different float values apart, so for the
    // float fields equal text means equal values, not just close ones.
    std::snprintf(line, sizeof line, "cash %.9g gold %.9g level %d XP %.9g booster %d points %lld date %lld\n",
                  static_cast<double>(p.cash), static_cast<double>(p.gold), p.level, static_cast<double>(p.XP),
                  static_cast<int>(p.boosterType), static_cast<long long>(p.pointsToLeaderboard),
                  static_cast<long long>(p.dateLastPlayed.ticks));
    text += line;
    // One character per entry, in order, so a mismatch shows by its position which manager,
    // upgrade or building differs.
    for (bool b : p.managerIsBought) text += b ? 'M' : '.';
    for (bool b : p.upgreadeIsBought) text += b ? 'U' : '.';
    for (bool b : p.buildingMapIsBought) text += b ? 'B' : '.';
    text += '\n';
    for (std::size_t i = 0; i < p.slots.size(); ++i) {
        const Slot& s = p.slots[i];
        std::snprintf(line, sizeof line, "%zu: %d %d %d %.9g %.9g %.9g %.9g %d %d ", i, s.level, s.isUnlocked,
                      static_cast<int>(s.managerType), static_cast<double>(s.milestoneProfitMultiplier),
                      static_cast<double>(s.upgradeProfitMultiplier), static_cast<double>(s.contractProfitMultiplier),
                      static_cast<double>(s.costReductionMultiplier), s.isProducing, p.slotsCounter[i]);
        text += line;
        for (bool b : s.hasUnlockedElemenet) text += b ? 'E' : '.';
        text += '\n';
    }
    return text;
}

TEST(Simulator, ItsContractResetsWhatTheGamesContractResets) {
    SimWorld world(Shipped());
    PlayerManager& p = world.player();
    SimOptions options;
    options.hours = 2.5;
    Simulator simulator(world, options);
    simulator.Run();
    // The run must have bought something for the contract to take away; on a nearly fresh record
    // the two snapshots could match without any reset having worked.
    ASSERT_TRUE(p.HasBoughtBuildingMap(1)) << "the state should reach past building 1";
    p.IncrementCashBy(1e12f);  // over the target

    // The game's contract on a copy of the record, the simulator's on the record itself.
    PlayerManager game = p;
    // Contract is a routine, so it has to be started to have any effect. No frame is stepped
    // before the snapshots are compared, so its changes to the record must be made by the time
    // StartRoutine returns.
    MS::instance->StartRoutine(game.Contract());
    // The copy was taken before either contract ran, so both start from the same state, including
    // the cash added above.
    simulator.SignContract();
    EXPECT_EQ(Snapshot(p), Snapshot(game));
    EXPECT_EQ(simulator.contracts(), 1);
    // Checks the reset through the income as well: no floor may still be earning unattended once
    // the contract is signed.
    EXPECT_EQ(simulator.Income(), 0) << "nothing runs by itself after a contract";
}

}  // namespace
