// A floor's production cycle, the tap and the manager loop, stepped frame by frame.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "tests/economy/economy_fixture.h"

namespace {

// Floor 0: one-second cycles at every level, a quarter second cut per tap. Floor 1: open,
// with a cycle far shorter than a frame. Floors 3 and 4: open, with cycles of 0.1 and 0.2 s,
// a few frames long.
class SlotProduction : public EconomyTest {
protected:
    void EditCatalogue(Catalogue& c) override {
        c.slots[0].initialTime = 1;
        c.slots[0].timeMultiplier = 1;
        c.slots[0].valueOfSpeedUp = 0.25f;
        c.slots[1].isUnlocked = true;
        c.slots[1].initialTime = 1e-3f;
        c.slots[1].timeMultiplier = 0.5f;
        for (int i : {3, 4}) {
            c.slots[static_cast<std::size_t>(i)].isUnlocked = true;
            c.slots[static_cast<std::size_t>(i)].initialTime = 0.1f * static_cast<float>(i - 2);
            c.slots[static_cast<std::size_t>(i)].timeMultiplier = 1;
        }
    }
    void SetUp() override {
        EconomyTest::SetUp();
        for (int i = 0; i < 5; ++i) floor(i).OnUnitProduced += [this, i] { ++produced[i]; };
    }
    int produced[5] = {0, 0, 0, 0, 0};
};

TEST_F(SlotProduction, CyclePaysOnceAtItsEndWithTheMultipliersOfThatMoment) {
    Slot& s = floor(0);
    s.StartProducingOrSpeedUp();
    EXPECT_TRUE(s.isProducing);
    EXPECT_EQ(s.timeToProduceThisUnit, 1);
    Frames(30);
    EXPECT_EQ(player().cash, 0);
    EXPECT_NEAR(s.unitCompletePercentage(), 0.5f, 0.02f);
    EXPECT_EQ(screen.refreshes, 1) << "asked as the cycle starts, not on every frame";

    s.upgradeProfitMultiplier = 3;
    Frames(35);
    EXPECT_EQ(produced[0], 1);
    EXPECT_EQ(player().cash, s.data().initialProfit * 3);
    EXPECT_EQ(player().GetValueSlotsCounter(0), 1);
    EXPECT_EQ(screen.cashAnimations, 1);
    EXPECT_EQ(screen.refreshes, 2) << "and as it ends";
    EXPECT_FALSE(s.isProducing);
    EXPECT_EQ(s.timer, 0);
    EXPECT_EQ(s.unitCompletePercentage(), 0);

    Frames(120);
    EXPECT_EQ(produced[0], 1) << "without a manager a floor waits for the next tap";
}

TEST_F(SlotProduction, CycleShorterThanAFrameEndsInTheFrameItStarts) {
    Frames(1);
    floor(1).StartProducingOrSpeedUp();
    EXPECT_EQ(produced[1], 1);
    EXPECT_EQ(player().cash, floor(1).profit());
    EXPECT_FALSE(floor(1).isProducing);
}

TEST_F(SlotProduction, TapOnAProducingFloorCutsItsTimer) {
    Slot& s = floor(0);
    s.StartProducingOrSpeedUp();
    Frames(6);
    const float before = s.timer;
    s.StartProducingOrSpeedUp();
    EXPECT_FLOAT_EQ(s.timer, before - 0.25f);
    EXPECT_EQ(screen.speedUpEffects, std::vector<int>{0});
    EXPECT_EQ(screen.speedUpSounds, std::vector<int>{0});

    // A tap that overshoots leaves the timer below zero; the next frame ends the cycle
    // with full pay.
    while (s.timer > 0.2f) Frames(1);
    s.StartProducingOrSpeedUp();
    EXPECT_LT(s.timer, 0);
    EXPECT_EQ(player().cash, 0);
    Frames(1);
    EXPECT_EQ(produced[0], 1);
    EXPECT_EQ(player().cash, s.profit());
    EXPECT_EQ(s.timer, 0);
}

TEST_F(SlotProduction, HiredManagerRunsCyclesWithoutTaps) {
    Slot& s = floor(0);
    int hired = 0;
    s.OnManagerHired += [&] { ++hired; };
    s.AssignManager(Slot::ManagerType::AutoRun);
    s.AssignManager(Slot::ManagerType::AutoRun);
    EXPECT_EQ(hired, 1) << "only a floor that had no manager announces one";
    EXPECT_TRUE(s.managerIsWorking());

    Frames(601);  // ten seconds and a frame
    EXPECT_EQ(produced[0], 10);
    EXPECT_EQ(player().GetValueSlotsCounter(0), produced[0]);
    EXPECT_FLOAT_EQ(player().cash, s.profit() * static_cast<float>(produced[0]));

    // Stopped, the loop starts no further cycle; the running one still ends.
    s.ManagerStopWorking();
    const int atStop = produced[0];
    Frames(180);
    EXPECT_LE(produced[0], atStop + 1);
    EXPECT_FALSE(s.isProducing);
}

TEST_F(SlotProduction, ManagedShortCyclesLoseNoTimeBetweenThem) {
    // Each cycle ends part-way through a frame; the rest of that frame counts for the next
    // cycle, so ten seconds give every unit they hold.
    for (int i : {3, 4}) floor(i).AssignManager(Slot::ManagerType::AutoRun);
    Frames(601);
    EXPECT_EQ(produced[3], 100);
    EXPECT_EQ(produced[4], 50);
    EXPECT_FLOAT_EQ(player().cash, floor(3).profit() * 100 + floor(4).profit() * 50);
}

TEST_F(SlotProduction, ManagedFloorPaysEveryCycleWithinAFrameUpToABound) {
    // Started three times, the floor still runs one loop; a 0.5 ms cycle ends some 33 times
    // a frame and each of them is paid.
    Slot& s = floor(1);
    s.AssignManager(Slot::ManagerType::AutoRun);
    s.ManagerStartsWorking();
    s.ManagerStartsWorking();
    Frames(60);
    const int expected = static_cast<int>(1.0 / static_cast<double>(s.timeToProduce()));
    EXPECT_GE(produced[1], expected - 1);
    EXPECT_LE(produced[1], expected + 1);
    EXPECT_EQ(player().GetValueSlotsCounter(1), produced[1]);

    // A cycle far below a microsecond stops at the bound in each frame instead of looping
    // for ever.
    s.level = 40;
    produced[1] = 0;
    Frames(10);
    EXPECT_GE(produced[1], 10 * Slot::kMostCyclesPerFrame);
    EXPECT_LE(produced[1], 11 * Slot::kMostCyclesPerFrame);
}

TEST_F(SlotProduction, ManagerWaitsForACycleStartedByATap) {
    Slot& s = floor(0);
    s.StartProducingOrSpeedUp();
    Frames(30);
    s.AssignManager(Slot::ManagerType::AutoRun);
    Frames(35);
    EXPECT_EQ(produced[0], 1);
    EXPECT_EQ(player().cash, s.profit());
    Frames(60);
    EXPECT_EQ(produced[0], 2);
}

TEST_F(SlotProduction, ManagerOfALockedFloorStartsOnlyOnceItOpens) {
    Slot& s = floor(2);
    ASSERT_FALSE(s.isUnlocked);
    s.AssignManager(Slot::ManagerType::AutoRun);
    EXPECT_EQ(s.managerType, Slot::ManagerType::AutoRun);
    EXPECT_FALSE(s.managerIsWorking());
    s.SetUnlocked();
    s.ManagerStartsWorking();
    Frames(2);
    EXPECT_TRUE(s.isProducing);
}

TEST_F(SlotProduction, FloorsThatGoAwayTakeTheirTasksWithThem) {
    floor(0).StartProducingOrSpeedUp();
    floor(1).AssignManager(Slot::ManagerType::AutoRun);
    Frames(3);
    const Slot copy = floor(0);
    EXPECT_FALSE(copy.managerIsWorking());
    EXPECT_TRUE(copy.isProducing) << "a copy keeps the fields";

    PlayerManager::SetInstance(nullptr);
    Frames(120);
    EXPECT_EQ(engine::Engine::Get().scheduler().activeCount(), 0u);
}

TEST_F(SlotProduction, WithoutATaskRunnerATapOnlyLogs) {
    MS::instance->object().Destroy();
    Frames(1);
    ASSERT_EQ(MS::instance, nullptr);
    floor(0).StartProducingOrSpeedUp();
    EXPECT_FALSE(floor(0).isProducing);
    EXPECT_TRUE(harness.log().Contains("no task runner", engine::LogLevel::Error));
}

}  // namespace
