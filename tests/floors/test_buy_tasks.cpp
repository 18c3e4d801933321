// The tasks popup of the real main scene: its lines, their texts, colours and pictures, and
// the build button that follows them.
#include <gtest/gtest.h>

#include "tests/floors/test_buy_run.h"
#include "text/game_colors.h"

namespace {

// The trailing slash is part of the prefix, so a child's name can be appended directly. The same
// path serves for reading a text and for pressing a button.
const std::string kPopup = "Popups/TasksPopup/Panel/";

// Uses at(), so an index past the end throws instead of reading beyond the list. Closing the popup
// empties currentTasks, so a reference taken here must not be used after a close.
TaskPanel& Line(BuyRun& run, std::size_t i) { return *run.tasksPopup().currentTasks.at(i); }

}  // namespace

TEST(BuyTasks, FloorTwoListsCashThenUnitsOfBothFloorsBelowEachWithItsPicture) {
    BuyRun run;
    run.record().cash = 1e6f;  // floor 2 is buyable only with floor 1 open; the tasks show anyway
    run.tasksPopup().Show(run.row(2)->object().GetComponent<TasksManager>());
    run.h.Step();

    ASSERT_EQ(run.tasksPopup().currentTasks.size(), 3u);
    EXPECT_EQ(Line(run, 0).task.Type, TaskType::CASH);
    EXPECT_EQ(Line(run, 0).icon->sprite, "cash");
    // The cash line puts the amount held before the target, and its trailing space is part of the
    // expected text. The unit lines go the other way round: target first, then the amount held in
    // brackets.
    EXPECT_EQ(Line(run, 0).info->text(), "$1.00 Mi/ $400 ");
    EXPECT_EQ(Line(run, 1).info->text(), "Entity: 10(0)");
    EXPECT_EQ(Line(run, 1).icon->sprite, "floor_shop");
    EXPECT_EQ(Line(run, 2).info->text(), "Entity: 100(0)");
    EXPECT_EQ(Line(run, 2).icon->sprite, "floor_bar");
    // Above each progress, the task in words.
    EXPECT_EQ(Line(run, 0).sentence->text(), "Have $400 in cash");
    EXPECT_EQ(Line(run, 1).sentence->text(), "Produce 10 units on the Shop floor");
    EXPECT_EQ(Line(run, 2).sentence->text(), "Produce 100 units on the Bar floor");
    EXPECT_EQ(run.h.Text(kPopup + "Title"), "Build the next floor");
    EXPECT_EQ(run.h.Text(kPopup + "BuildButton"), "Build");
}

TEST(BuyTasks, AUnitsLineTurnsFromRedCrossToGreenTickAtItsTarget) {
    BuyRun run;
    run.tasksPopup().Show(run.row(2)->object().GetComponent<TasksManager>());
    // The third line counts units of floor 0, so 37 of its 100 leaves it unmet.
    run.record().slotsCounter[0] = 37;
    run.h.Step();
    TaskPanel& line = Line(run, 2);
    EXPECT_EQ(line.info->text(), "Entity: 100(37)");
    EXPECT_EQ(line.info->color(), GameColors::disableColorForButtons);
    EXPECT_EQ(line.statusImage->sprite, "icon_cross");
    EXPECT_FALSE(line.status);

    // Exactly the target is enough: 100 of 100 turns the line. The same panel reference is read
    // again, as an open popup updates its lines in place.
    run.record().slotsCounter[0] = 100;
    run.h.Step();
    EXPECT_EQ(line.info->text(), "Entity: 100(100)");
    EXPECT_EQ(line.info->color(), GameColors::availableColorGreen);
    EXPECT_EQ(line.statusImage->sprite, "icon_tick");
    EXPECT_TRUE(line.status);
}

TEST(BuyTasks, ALevelLineIsMetAtItsTargetLevel) {
    BuyRun run;
    run.tasksPopup().Show(run.row(5)->object().GetComponent<TasksManager>());  // level 10 of 4, level 25 of 3
    run.record().GetSlot(3).level = 25;
    run.h.Step();
    EXPECT_EQ(Line(run, 1).info->text(), "Level: 25(25)");
    EXPECT_TRUE(Line(run, 1).status);
    EXPECT_EQ(Line(run, 0).info->text(), "Level: 10(1)");
    EXPECT_FALSE(Line(run, 0).status);
    EXPECT_EQ(Line(run, 0).icon->sprite, "floor_library");
    EXPECT_EQ(Line(run, 0).sentence->text(), "Raise the Library floor to level 10");
}

TEST(BuyTasks, TheBuildButtonFollowsTheLinesFromTheirFirstFrame) {
    BuyRun run;
    // Floor 1: $40, 20 units of floor 0, level 20 of floor 0; all met.
    run.record().cash = 40;
    run.record().slotsCounter[0] = 20;
    run.record().GetSlot(0).level = 20;
    run.tasksPopup().Show(run.row(1)->object().GetComponent<TasksManager>());
    EXPECT_FALSE(run.tasksPopup().buildButton->interactable) << "lines are not met before their first frame";
    run.h.Step();
    EXPECT_FALSE(run.tasksPopup().buildButton->interactable) << "the popup read the lines before they updated";
    // The button lags one frame behind the lines: the first step updates them after the popup has
    // read them, and the second lets the popup see them met.
    run.h.Step();
    EXPECT_TRUE(run.tasksPopup().buildButton->interactable);

    run.record().cash = 39;
    // Two frames again, one for the cash line to notice the change and one for the popup to pass
    // it on to the button.
    run.h.Step(2);
    EXPECT_FALSE(run.tasksPopup().buildButton->interactable);
    run.record().cash = 40;
    run.h.Step(2);
    EXPECT_TRUE(run.tasksPopup().buildButton->interactable);
}

TEST(BuyTasks, BuildingPaysStartsTheRenovationAndClosesThePopup) {
    BuyRun run;
    // More than the $40 asked, so the check after the purchase shows that just the price is taken:
    // 100 - 40 = 60.
    run.record().cash = 100;
    run.record().slotsCounter[0] = 20;
    run.record().GetSlot(0).level = 20;
    run.gm().UpdateUI();
    ASSERT_TRUE(run.h.Press(run.rowPath(1) + "/BuyButton"));
    run.Settle();
    ASSERT_TRUE(run.h.Press(kPopup + "BuildButton"));
    EXPECT_FLOAT_EQ(run.record().cash, 60);
    EXPECT_TRUE(run.renovation(1).unlockingIsActive);
    // The flag and the list change with the press itself, while the line objects are checked only
    // after the hide animation.
    EXPECT_FALSE(run.tasksPopup().isShowed);
    EXPECT_TRUE(run.tasksPopup().currentTasks.empty());
    run.Settle();
    EXPECT_EQ(run.tasksPopup().mainPanel->childCount(), 0u) << "the lines go with the popup";
}

TEST(BuyTasks, ClosingRemovesTheLinesAndAReopeningMakesThemAnew) {
    BuyRun run;
    run.tasksPopup().Show(run.row(1)->object().GetComponent<TasksManager>());
    run.Settle();
    ASSERT_TRUE(run.h.Press(kPopup + "Close"));
    run.Settle();
    EXPECT_EQ(run.tasksPopup().mainPanel->childCount(), 0u);
    run.tasksPopup().Show(run.row(4)->object().GetComponent<TasksManager>());
    // Floor 1 listed three tasks and floor 4 lists two, so lines left over from the first showing
    // would make the count five.
    EXPECT_EQ(run.tasksPopup().currentTasks.size(), 2u);
}

TEST(BuyTasks, APopupWithoutATaskListLogsAndShowsNoLines) {
    BuyRun run;
    run.tasksPopup().Show(nullptr);
    EXPECT_TRUE(run.h.log().Contains("TasksManager is equal null."));
    EXPECT_TRUE(run.tasksPopup().currentTasks.empty());
}
