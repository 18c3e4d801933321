// The buy row of the real main scene: purchase, the renovation on the device clock, finishing
// early with gold or an advert, and the unlock that opens the floor.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/strings.h"
#include "services/orvin_ads_manager.h"
#include "tests/floors/test_buy_run.h"
#include "tests/services/analytics_lines.h"

namespace {

// Plays the buy row through the running main scene: buttons are pressed by their path, the device
// clock is moved by hand, and the row's widgets and the player record are read back. Buying takes
// the cash and stores a start time in the record; on later frames a row that is shown works out
// its timer, bar and buttons from that start and the clock. Advancing the clock therefore shows
// nothing until the next Step(). Gold or an advert's reward ends the wait early, and pressing the
// unlock button replaces the buy row with a floor row. Popup checks go through Settle() where the
// popup has to finish showing or closing.
const std::string kFinishPopup = "Popups/RepairFinishPopup/Panel/";

float Fill(BuySlotPanel* row) { return row->progressBarFill->fillAmount; }
std::string Timer(BuySlotPanel* row) { return row->timerToUnlock_text->text(); }
// Being visible and accepting presses are separate properties, so both are checked.
bool UnlockShown(BuySlotPanel* row) { return row->unlockButton->alpha == 1.0f && row->unlockButton->interactable; }
// The site board with its timer, and the advert and gold buttons beside it.
bool BoardShown(BuySlotPanel* row) {
    return row->renovationBoard->alpha == 1.0f && row->adsButton->interactable && row->finishRepairButton->interactable;
}
bool BoardGone(BuySlotPanel* row) {
    // A fully transparent button could still take presses, so being gone means it neither shows
    // nor reacts.
    return row->renovationBoard->alpha == 0.0f && row->adsButton->alpha == 0.0f && !row->adsButton->interactable &&
           row->finishRepairButton->alpha == 0.0f && !row->finishRepairButton->interactable;
}

}  // namespace

TEST(BuyRenovationGold, PriceFollowsTheTableAndHalfTheSecondsBeyondAnHour) {
    struct Case {
        float seconds;
        int gold;
    };
    // The upper bound of a step belongs to it: 10 s cost 1 gold and 10.5 s already 2. Past 3600 s
    // the price is half the seconds, rounded down: 3601 / 2 = 1800.5 gives 1800, a jump from the
    // 250 of a full hour. Rounding down also turns -2.5 into -3, and a result below the int range
    // is held at INT32_MIN.
    for (const Case& c : std::initializer_list<Case>{
             {0, 1}, {10, 1}, {10.5f, 2}, {30, 2}, {30.01f, 5}, {90, 5}, {91, 30}, {300, 30}, {301, 50},
             {900, 50}, {901, 100}, {1800, 100}, {1801, 250}, {3600, 250}, {3601, 1800}, {10800, 5400},
             {-5, -3},                  // past the end: nothing to pay, the popup only closes
             {-1.8e12f, INT32_MIN},    // a clock set far back
         }) {
        EXPECT_EQ(RepairFinishPopup::CountGoldCost(c.seconds), c.gold) << c.seconds;
    }
}

TEST(BuyRow, ShowsNameAndPriceAndLightsWhenTheFloorBelowIsOpenAndCashCovers) {
    BuyRun run;
    BuySlotPanel* row = run.row(1);
    EXPECT_EQ(run.h.Text(run.rowPath(1) + "/NameBoard"), "Shop");
    EXPECT_EQ(row->costText->text(), "$40 more") << "the next floor's grey button says what is missing";
    EXPECT_EQ(run.row(2)->costText->text(), "$400 ") << "the floors above show their price";
    EXPECT_FALSE(row->interactable());
    EXPECT_EQ(row->availableRectangle->alpha, 0.0f);
    run.record().cash = 27.5f;
    // The row takes its text from the balance once a frame, so the change needs a step to show: 40
    // - 27.50 leaves $12.50 missing.
    run.h.Step();
    EXPECT_EQ(row->costText->text(), "$12.50 more");

    run.record().cash = 40;
    run.h.Step();
    EXPECT_TRUE(row->interactable());
    EXPECT_EQ(row->costText->text(), "$40 ");
    EXPECT_EQ(row->availableRectangle->alpha, 1.0f);
    EXPECT_FALSE(run.row(2)->interactable()) << "floor 1 below it is still a buy row";
}

TEST(BuyRow, BuyingWithoutTheCashOrTwiceDoesNothing) {
    BuyRun run;
    run.record().cash = 39;
    // Calls the handler directly, past the greyed button, so the refusal has to come from the
    // handler itself. 39 is one short of the price of 40.
    run.gm().OnBuySlotButtonPressed(1);
    EXPECT_FALSE(run.renovation(1).unlockingIsActive);
    EXPECT_FLOAT_EQ(run.record().cash, 39);

    run.record().cash = 100;
    run.gm().OnBuySlotButtonPressed(1);
    const auto start = run.renovation(1).unlockSlotStartDateTime;
    // Moves the clock so that a second purchase, if it went through, would store a different start
    // and be noticed.
    run.h.AdvanceClock(5);
    run.gm().OnBuySlotButtonPressed(1);
    EXPECT_FLOAT_EQ(run.record().cash, 60) << "paid once";
    EXPECT_EQ(run.renovation(1).unlockSlotStartDateTime, start) << "the running renovation keeps its start";
    run.h.Step();
    EXPECT_FALSE(run.row(1)->interactable()) << "not buyable while the renovation runs";
}

TEST(BuyRow, ARenovationCountsDownOnTheDeviceClock) {
    BuyRun run;
    run.Buy(6);  // 600 s
    BuySlotPanel* row = run.row(6);
    run.h.Step();
    EXPECT_EQ(row->timerToUnlockUI->alpha, 1.0f);
    EXPECT_EQ(Timer(row), "0:10:00");
    EXPECT_FLOAT_EQ(Fill(row), 0);
    EXPECT_EQ(run.h.Text(run.rowPath(6) + "/RenovationPanel/Board/Title"), "Renovation in progress");

    run.h.AdvanceClock(300);
    run.h.Step();
    EXPECT_EQ(Timer(row), "0:05:00");
    // 300 of 600 seconds have passed, so the bar stands at one half.
    EXPECT_FLOAT_EQ(Fill(row), 0.5f);
    EXPECT_FALSE(UnlockShown(row));

    EXPECT_TRUE(BoardShown(row));

    // 599.5 s have passed and half a second is left. The timer cuts it to zero, but the renovation
    // is not due until the next advance, to 605.3 s.
    run.h.AdvanceClock(299.5);
    run.h.Step();
    EXPECT_EQ(Timer(row), "0:00:00") << "never a rounded-up 60";
    run.h.AdvanceClock(5.8);
    run.h.Step();
    EXPECT_EQ(Timer(row), "0:00:00") << "a due renovation reads no negative time";
    EXPECT_FLOAT_EQ(Fill(row), 1);
    EXPECT_TRUE(UnlockShown(row));
    EXPECT_TRUE(BoardGone(row)) << "only the unlock button is left";
}

TEST(BuyRow, ANewRenovationsTimerNeverReadsSixtySeconds) {
    BuyRun run;
    run.Buy(1);
    BuySlotPanel* row = run.row(1);
    const float time = row->timerToUnlock;
    run.h.Step();
    EXPECT_EQ(Timer(row), engine::CountdownText(time));
    run.h.AdvanceClock(0.5);
    run.h.Step();
    // Half a second after the start, the time left is cut to the whole second below: a 600 s
    // renovation would read 9:59.
    EXPECT_EQ(Timer(row), engine::CountdownText(time - 1)) << "the seconds are cut, not rounded up";
    EXPECT_EQ(Timer(row).find(":60"), std::string::npos);
}

TEST(BuyRow, AHiddenBuildingsRenovationIsPickedUpWhenShownAndPricedInGold) {
    BuyRun run;
    run.Buy(69);  // building 7, 11,900 s
    run.h.AdvanceClock(1100);
    run.h.Step();
    BuySlotPanel* row = run.row(69);
    EXPECT_EQ(row->secondsLeft, 0) << "a hidden row does not run";

    // The building number is set before its rows are switched on. The row then works out the time
    // that passed while it was hidden, as the start is kept in the record and not counted by the
    // row.
    run.gm().numberOfBuilding = 7;
    run.gm().TurnSlotPanel(7);
    run.h.Step();
    // 11900 - 1100 = 10800 s, exactly three hours.
    EXPECT_EQ(Timer(row), "3:00:00");
    EXPECT_FLOAT_EQ(Fill(row), 1100.0f / 11900);
    run.h.AdvanceClock(3600);
    run.h.Step();
    EXPECT_EQ(Timer(row), "2:00:00");
    EXPECT_FLOAT_EQ(Fill(row), 4700.0f / 11900) << "the bar grows evenly across the hour";

    // Going back an hour returns to 1100 s passed. The clock still reads later than the start, so
    // the renovation simply has 10800 s left again, at 10800 / 2 = 5400 gold.
    run.h.AdvanceClock(-3600);
    run.h.Step();
    ASSERT_TRUE(run.h.Press(run.rowPath(69) + "/RenovationPanel/FinishButton"));
    EXPECT_EQ(run.finishPopup().valueOfCost, 5400);
    EXPECT_EQ(run.h.Text(kFinishPopup + "Count"), "5400");
    EXPECT_EQ(run.h.Text(kFinishPopup + "Finish"), "Finish now");
}

TEST(BuyRow, AClockSetBackCountsAsNoTimePassedAndTheRenovationGoesOnFromNow) {
    BuyRun run;
    run.Buy(6);  // 600 s
    run.h.AdvanceClock(100);
    run.h.Step();
    // 100 s forward and 3600 s back puts the clock 3500 s before the stored start. The row must
    // not show more than the full 600 s, nor wait for the clock to catch up.
    run.h.AdvanceClock(-3600);
    run.h.Step();
    BuySlotPanel* row = run.row(6);
    EXPECT_FALSE(UnlockShown(row));
    EXPECT_EQ(Timer(row), "0:10:00");
    EXPECT_FLOAT_EQ(Fill(row), 0);
    run.h.AdvanceClock(60);
    run.h.Step();
    // Had the old start been kept, the clock would still be 3440 s short of it and the timer would
    // read the full ten minutes.
    EXPECT_EQ(Timer(row), "0:09:00") << "counting from the moment the clock read earlier";
}

TEST(BuyRow, GoldFinishesOnlyWhenItCoversThePrice) {
    BuyRun run;
    run.Buy(6);
    run.h.AdvanceClock(100);  // 500 s left: 50 gold
    run.h.Step();
    ASSERT_TRUE(run.h.Press(run.rowPath(6) + "/RenovationPanel/FinishButton"));
    run.Settle();
    // One short of the price, so pressing Finish must neither take gold nor end the renovation.
    run.record().gold = 49;
    ASSERT_TRUE(run.h.Press(kFinishPopup + "Finish"));
    run.Settle();
    EXPECT_FLOAT_EQ(run.record().gold, 49);
    EXPECT_FALSE(run.row(6)->afterBooster);
    EXPECT_EQ(run.finishPopup().animator->currentState(), "Show") << "stays open";

    run.record().gold = 55;
    ASSERT_TRUE(run.h.Press(kFinishPopup + "Finish"));
    // 55 - 50 = 5. Taking the gold happens in the press itself, while the row shows its unlock
    // button on the next step.
    EXPECT_FLOAT_EQ(run.record().gold, 5);
    run.h.Step();
    EXPECT_TRUE(UnlockShown(run.row(6))) << "with 500 s still on the clock";
    EXPECT_NE(run.finishPopup().animator->currentState(), "Show");

    // Finished: the board shows only the unlock button, and nothing charges the floor again.
    run.Settle();
    EXPECT_TRUE(BoardGone(run.row(6)));
    // Press() reports false for a control that does not accept it, which shows that neither the
    // button nor the board can open the popup any more.
    EXPECT_FALSE(run.h.Press(run.rowPath(6) + "/RenovationPanel/FinishButton"));
    EXPECT_FALSE(run.h.Press(run.rowPath(6) + "/RenovationPanel/Board"));
    // Opened directly, since the row offers no way to it now. Pressing Finish for a floor that is
    // already finished must leave the 5 gold untouched.
    run.finishPopup().ShowPopup(run.row(6), 0.5f);  // a popup left over from before
    run.Settle();
    ASSERT_TRUE(run.h.Press(kFinishPopup + "Finish"));
    run.Settle();
    EXPECT_FLOAT_EQ(run.record().gold, 5);
}

TEST(BuyRow, TappingTheSiteBoardOpensTheFinishPopup) {
    BuyRun run;
    run.Buy(6);
    run.h.Step();
    EXPECT_EQ(run.h.Text(run.rowPath(6) + "/RenovationPanel/Board/Hint"), "Tap to finish early");
    ASSERT_TRUE(run.h.Press(run.rowPath(6) + "/RenovationPanel/Board"));
    // A fresh renovation has 600 s left, which falls in the step from 301 to 900 s and costs 50.
    EXPECT_EQ(run.finishPopup().valueOfCost, 50);
}

TEST(BuyRow, TheBackButtonClosesTheFinishPopupWithoutEffect) {
    BuyRun run;
    run.Buy(6);
    run.h.Step();
    // Far more than the price, so an unchanged balance shows that closing charged nothing and not
    // that the gold was too little.
    run.record().gold = 1000;
    ASSERT_TRUE(run.h.Press(run.rowPath(6) + "/RenovationPanel/FinishButton"));
    run.Settle();
    ASSERT_TRUE(run.h.Press(kFinishPopup + "Back"));
    run.Settle();
    EXPECT_FLOAT_EQ(run.record().gold, 1000);
    EXPECT_FALSE(run.row(6)->afterBooster);
}

TEST(BuyRow, AnAdvertRequestNamesTheFloorAndItsRewardShowsTheUnlockButtonNextFrame) {
    BuyRun run;
    run.Buy(6);
    run.h.Step();
    ASSERT_TRUE(run.h.Press(run.rowPath(6) + "/RenovationPanel/AdsButton"));
    // The request leaves two notes for the reward: which floor it is for, and in the record which
    // kind of benefit it brings.
    EXPECT_EQ(OrvinADSManager::instance->indexOfSlotForBenefits, 6);
    EXPECT_EQ(run.record().boosterType, BoosterType::cutTimerToUnlockSlot);
    run.h.Step();
    EXPECT_FALSE(UnlockShown(run.row(6))) << "no advert in this build, so no reward";

    // Calls the reward's handler by hand. It does not touch the widgets at once; the row picks the
    // result up on its next frame, hence the check before and after the step.
    run.gm().CutTimerToUnlockSlot_ActionAfterFinishedAdvert(6);
    EXPECT_FALSE(UnlockShown(run.row(6)));
    run.h.Step();
    EXPECT_TRUE(UnlockShown(run.row(6)));
    EXPECT_TRUE(BoardGone(run.row(6))) << "finished: only the unlock button";
}

TEST(BuyRow, UnlockingPutsTheFloorRowWhereTheBuyRowStoodAndLightsTheNextFloor) {
    BuyRun run;
    for (int floor : {1, 2}) {
        run.record().GetSlot(floor).SetUnlocked();
    }
    // The rows are built from the record, so opening floors there has no effect on the screen
    // until the rows are destroyed and created again.
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();
    run.h.Step();
    run.Buy(3);
    run.h.AdvanceClock(120);
    run.h.Step();
    BuySlotPanel* row = run.row(3);
    engine::Object* content = run.gm().scrollViewContent.get();
    // Noted before the press, because the buy row is gone afterwards.
    const int position = row->object().siblingIndex();
    EXPECT_EQ(position, static_cast<int>(run.gm().panels.size()) - 3);

    // Exactly the price of floor 4, given before floor 3 opens. Its row then lacks nothing but the
    // open floor below, so it must light up in the refresh that opening causes.
    run.record().cash = run.record().GetSlot(4).costToUnlock();
    ASSERT_TRUE(run.h.Press(run.rowPath(3) + "/UnlockButton"));
    SlotPanel* opened = run.floorRow(3);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(run.row(3), nullptr);
    EXPECT_TRUE(run.record().GetSlot(3).isUnlocked);
    EXPECT_FALSE(run.renovation(3).unlockingIsActive);
    EXPECT_TRUE(run.row(4)->interactable()) << "in the same refresh";

    run.h.Step();
    EXPECT_EQ(opened->object().siblingIndex(), position);
    // Higher floors come first among the children: floor 4 stands one place before floor 3 and
    // floor 2 one place after. A floor row appended at the end would break the tower's order.
    EXPECT_EQ(content->child(static_cast<std::size_t>(position - 1)), &run.row(4)->object());
    EXPECT_EQ(content->child(static_cast<std::size_t>(position + 1)), &run.floorRow(2)->object());

    const auto events = AnalyticsSequence();
    const auto lines = ReadAnalyticsLines();
    bool uncovered = false;
    for (const auto& line : lines) {
        // A later UncoveredFloor line overwrites the result of an earlier one, so it is the last
        // such line that has to name floor 3. Lines without a name count as an empty one and are
        // passed over.
        if (line.value("name", "") == "UncoveredFloor") uncovered = line["parameters"]["FloorIndex"] == 3;
    }
    EXPECT_TRUE(uncovered);
    EXPECT_NE(std::find(events.begin(), events.end(), "design:UncoveredFloor_3"), events.end());
}

// A restart finds a renovation where it was left: running on with its time left, or, once
// finished early by an advert or with gold, ready to open, the gold spent once.
TEST(BuyRow, ARestartMidRenovationShowsTheTimeLeftAndKeepsAnEarlyFinish) {
    enum class Finish { none, advert, gold };
    struct Case {
        const char* what;
        Finish finish;
        bool quitInstead;  // the normal quit path rather than a save followed by a kill
    };
    for (const Case& c : {Case{"running", Finish::none, false}, Case{"advert", Finish::advert, false},
                          Case{"gold", Finish::gold, false}, Case{"gold, then quit", Finish::gold, true}}) {
        // The process id keeps test runs going on side by side out of each other's saves. The
        // directory is emptied before each case, so no case starts from the save of the one
        // before.
        const auto dir = std::filesystem::temp_directory_path() / ("storeys-renovation-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::int64_t later = 0;
        float goldLeft = 0;
        {
            // The block ends the first run before the second opens the same directory. What the
            // second run knows can then come only from the saved files.
            BuyRun first({.dataDir = dir});
            first.Buy(6);
            first.record().gold = 55;  // 600 s left: 50 gold
            first.h.Step();
            if (c.finish == Finish::advert) first.gm().CutTimerToUnlockSlot_ActionAfterFinishedAdvert(6);
            if (c.finish == Finish::gold) {
                ASSERT_TRUE(first.h.Press(first.rowPath(6) + "/RenovationPanel/FinishButton")) << c.what;
                first.Settle();
                ASSERT_TRUE(first.h.Press(kFinishPopup + "Finish")) << c.what;
            }
            // Lets the row take up the early finish before the record is saved.
            first.h.Step();
            goldLeft = first.record().gold;
            if (c.finish == Finish::gold) {
                EXPECT_FLOAT_EQ(goldLeft, 5) << c.what;
            }
            if (c.quitInstead) {
                first.gm().OnApplicationQuit();
            } else {
                first.record().OnSaveToDisk();
            }
            // 200 s after the save. The clock is read while the first run still exists, because
            // the second is started with this value.
            later = first.h.clock().UtcNowTicks() + 200 * engine::kTicksPerSecond;
        }
        {
            BuyRun second({.dataDir = dir, .clockUtcTicks = later});
            second.h.Step();
            BuySlotPanel* row = second.row(6);
            // A finished renovation stays active until its unlock button is pressed, and the early
            // finish has to be stored with it: by the clock alone 400 s are still left.
            ASSERT_TRUE(second.renovation(6).unlockingIsActive) << c.what;
            EXPECT_FLOAT_EQ(second.record().gold, goldLeft) << c.what;
            if (c.finish == Finish::none) {
                // 600 - 200 = 400 s, which is 6 minutes 40.
                EXPECT_EQ(Timer(row), "0:06:40") << c.what;
                EXPECT_FALSE(UnlockShown(row)) << c.what;
            } else {
                EXPECT_TRUE(UnlockShown(row)) << c.what << ": the floor waits to be opened";
                EXPECT_TRUE(BoardGone(row)) << c.what << ": nothing left to pay for";
            }
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(BuyRow, OpeningAFloorScrollsTheTowerToItAndCelebrates) {
    BuyRun run;
    run.Buy(1);
    run.gm().CutTimerToUnlockSlot_ActionAfterFinishedAdvert(1);
    run.h.Step();
    engine::ScrollView& scroll = *run.gm().scrollView;
    // Much further than the tower is high, so the view ends at the top, away from floor 1, and has
    // to move for the checks below to hold.
    scroll.ScrollBy(-1e6f);  // the player looks at the roof
    run.h.Step();
    ASSERT_TRUE(run.h.Press(run.rowPath(1) + "/UnlockButton"));
    // The scroll and the celebration get a few frames before the position is read.
    run.h.Step(3);
    SlotPanel* opened = run.floorRow(1);
    ASSERT_NE(opened, nullptr);
    const engine::Rect view = scroll.viewport->WorldRect();
    const engine::Rect box = engine::WorldRectOf(opened->object());
    EXPECT_GE(box.y, view.y);
    // Together with the check above this asks for the whole row inside the viewport, not just a
    // part of it.
    EXPECT_LE(box.y + box.h, view.y + view.h) << "the new floor is in sight";
    EXPECT_EQ(opened->openSound->playCount(), 1);
    EXPECT_TRUE(opened->upgradeEffect->isPlaying());
}

TEST(BuyRow, TheNextFloorShowsHowManyTasksAreMetAndTheNextOneInWords) {
    BuyRun run;
    run.h.Step();
    const std::string first = run.row(1)->goalText->text();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The rest of the text, the next task, is left open.
    EXPECT_EQ(first.rfind("0 of 3 tasks\n", 0), 0u) << first;
    EXPECT_EQ(run.row(2)->goalText->text(), "") << "only the next floor to build";
    // The price of floor 1. Having the cash is one of the three tasks, so the count goes from 0 to
    // 1 and the next task in words is one about a floor.
    run.record().cash = 40;
    run.h.Step();
    const std::string later = run.row(1)->goalText->text();
    EXPECT_EQ(later.rfind("1 of 3 tasks\n", 0), 0u) << later;
    EXPECT_NE(later.find(" on Bar"), std::string::npos) << "a floor task, in words: " << later;
    run.Buy(1);
    run.h.Step();
    EXPECT_EQ(run.row(1)->goalText->text(), "") << "nothing to meet while it is renovated";
}

TEST(BuyRow, ARenovationOverOutOfSightIsAnnouncedAndItsBadgeScrollsToTheRow) {
    BuyRun run;
    run.Buy(1);
    run.h.Step();
    // The badge is held by reference across the whole test, so the later checks read its current
    // state without finding it again.
    const auto& badge = *run.h.Find("Canvas/RenovationNotice")->GetComponent<engine::FadeGroup>();
    engine::ScrollView& scroll = *run.gm().scrollView;
    scroll.ScrollBy(-1e6f);  // the player looks at the roof
    run.h.Step(2);
    EXPECT_EQ(badge.alpha, 0.0f) << "still renovating";

    // One second past the end, so the renovation is certainly due while its row is still out of
    // sight.
    run.h.AdvanceClock(run.row(1)->timerToUnlock + 1);
    run.h.Step(2);
    EXPECT_EQ(badge.alpha, 1.0f);
    EXPECT_TRUE(badge.interactable);
    EXPECT_EQ(run.h.Text("Canvas/RenovationNotice/Text"), "Shop is ready to open");
    EXPECT_EQ(run.h.Text("Canvas/RenovationNotice/Arrow"), "\u25BC") << "the row lies below";

    ASSERT_TRUE(run.h.Press("Canvas/RenovationNotice"));
    run.h.Step(2);
    const engine::Rect view = scroll.viewport->WorldRect();
    // Measures the unlock button and not the row, since the button is what the player was called
    // to press.
    const engine::Rect box = engine::WorldRectOf(run.row(1)->unlockButton->object());
    EXPECT_GE(box.y, view.y);
    EXPECT_LE(box.y + box.h, view.y + view.h) << "the row with its unlock button is in sight";
    EXPECT_EQ(badge.alpha, 0.0f) << "the row says it itself now";
    // An invisible badge that still blocked raycasts would swallow taps meant for whatever lies
    // beneath it.
    EXPECT_FALSE(badge.blocksRaycasts);
}
