// The main screen: the floor list of the current building, the bottom bar's booster and
// extra-cash buttons, the badges and the buy rows' interactable rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/animator.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "popups/map_popup.h"
#include "popups/office_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/flow/game_run.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own GameRun and no
// state carries over. SetUp leaves the game on the main screen; the helpers below reach the rows
// through the manager's panels rather than through scene paths.
struct MainScreen : ::testing::Test {
    GameRun run;
    void SetUp() override {
        run.h.Step();
        run.h.StepSeconds(3.5f);  // past the welcome
    }
    engine::Object& content() { return *run.gm().scrollViewContent; }
    // An entry of panels holds a floor row or a buy row, so both pointers are tried in turn; an
    // entry with neither gives nullptr. The pointer belongs to the current rows: look it up again
    // after DestroySlotPanels and CreateSlotPanels.
    engine::Object* rowObject(int index) {
        auto& entry = run.gm().panels[static_cast<std::size_t>(index)];
        if (auto* row = entry.slotPanel.get()) return &row->object();
        if (auto* buy = entry.buySlotPanel.get()) return &buy->object();
        return nullptr;
    }
    // Needs an entry that has a row, because the result of rowObject is dereferenced without a
    // null check.
    bool shown(int index) { return rowObject(index)->activeSelf(); }
};

// What the scene shows, widget by widget: activity, texts, pictures, tints, fills, fades,
// buttons and animation states (not positions, which the movers change on every frame).
std::map<std::string, std::string> ShownState(const engine::Object& root) {
    std::map<std::string, std::string> state;
    // A lambda cannot name itself while its type is being deduced, so it takes itself as the first
    // argument, and the outer call passes walk to walk. The explicit void return type is needed
    // too: the recursive call would otherwise use a return type that is not yet deduced.
    auto walk = [&state](auto& self, const engine::Object& o, const std::string& path) -> void {
        std::ostringstream line;
        line << (o.activeSelf() ? "on" : "off");
        for (const auto& c : o.components()) {
            if (const auto* l = dynamic_cast<const engine::Label*>(c.get())) line << " text=" << l->text();
            if (const auto* i = dynamic_cast<const engine::Image*>(c.get())) {
                line << " sprite=" << i->sprite << " tint=" << i->color->r << "," << i->color->g << "," << i->color->b
                     << "," << i->color->a << " fill=" << i->fillAmount;
            }
            if (const auto* g = dynamic_cast<const engine::FadeGroup*>(c.get())) {
                line << " alpha=" << g->alpha << " input=" << g->interactable << g->blocksRaycasts;
            }
            if (const auto* b = dynamic_cast<const engine::Button*>(c.get())) line << " button=" << b->interactable;
            if (const auto* a = dynamic_cast<const engine::Animator*>(c.get())) line << " state=" << a->currentState();
        }
        // The path is the map's key, so it must be unique. The child's index in it keeps siblings
        // of the same name apart, as in Row#0 and Row#1; without the index the later one would
        // overwrite the earlier one and its changes would go unnoticed.
        state[path] = line.str();
        for (std::size_t k = 0; k < o.childCount(); ++k) {
            self(self, *o.child(k), path + "/" + o.child(k)->name() + "#" + std::to_string(k));
        }
    };
    walk(walk, root, root.name());
    return state;
}

}  // namespace

// Whatever moved, what the frame loop's refreshes leave on screen is what a full refresh
// would leave: a full refresh and a frame after it change nothing. Changes of the cash
// alone take the narrow refresh.
TEST_F(MainScreen, TheFrameLoopsRefreshesLeaveWhatAFullRefreshWould) {
    run.PassTheIntroductionAndFirstStage();
    run.h.StepSeconds(2);
    PlayerManager& record = run.record();
    GameManager& gm = run.gm();
    // Joins the two roots into one map. merge leaves out a key that the target already has, so
    // this relies on the roots having different names.
    auto shownState = [this] {
        auto state = ShownState(run.h.engine().sceneRoot());
        state.merge(ShownState(run.h.engine().persistentRoot()));
        return state;
    };
    // Takes one picture of the screen as the frame loop left it, forces a full refresh and a
    // frame, and takes a second one. Any difference is something the frame loop's own refresh
    // missed. The step's name goes into the failure message, because the test calls this many
    // times.
    auto same = [&](const char* step) {
        run.h.StepSeconds(0.5f);  // fades and the animations they start come to rest
        const auto narrow = shownState();
        gm.UpdateUI();
        run.h.Step();
        const auto full = shownState();
        for (const auto& [path, shown] : full) {
            // A path found only after the full refresh is reported as "(none)" instead of reading
            // past the end of the map.
            const auto it = narrow.find(path);
            EXPECT_EQ(it == narrow.end() ? "(none)" : it->second, shown) << step << ": " << path;
        }
        // The loop walks the second picture, so a widget that is present only in the first one
        // would slip through; comparing the sizes catches it.
        EXPECT_EQ(narrow.size(), full.size()) << step;
    };
    // Changes the cash, lets exactly one frame pass and expects one narrow refresh and no full
    // one. The counters are compared before same runs, since same calls UpdateUI itself and would
    // blur which refresh the frame loop had chosen.
    auto cashOnly = [&](float cash, const char* step) {
        const int full = gm.refreshesDone, narrow = gm.cashRefreshesDone;
        record.cash = cash;
        run.h.Step();
        EXPECT_EQ(gm.refreshesDone, full) << step << ": only the cash moved";
        EXPECT_EQ(gm.cashRefreshesDone, narrow + 1) << step;
        same(step);
    };
    // A reference, so bar.level further down shows the level-up made in the popup. The prices
    // below are copies taken now and do not follow later purchases.
    Slot& bar = record.GetSlot(0);
    const float upgrade = bar.currentCostValue;
    const float floorOne = record.GetSlot(1).costToUnlock();
    const float manager = record.GetManagerCost(0);
    cashOnly(0, "no cash");
    // Together with the next call this brackets the price: at 0.99 of it the upgrade is out of
    // reach, at the exact price it is affordable. Widgets that change at a threshold are thus
    // compared on both sides of it.
    cashOnly(upgrade * 0.99f, "just short of the bar's upgrade");
    cashOnly(upgrade, "the bar's upgrade");
    cashOnly(floorOne, "the next floor");
    cashOnly(manager, "the bar's manager");
    cashOnly(1e30f, "everything");
    // The cash also has to fall again, so that widgets which lit up are seen going dark through
    // the narrow refresh too.
    cashOnly(upgrade * 0.5f, "back down");

    // A level-up in the floor's popup, with the cash moving under it.
    run.TapOn("Canvas/FloorList/Viewport/Content/SlotPanel_Bar/UpgradeButton");
    same("the popup opens");
    cashOnly(upgrade * 3, "the popup's upgrade becomes affordable");
    // Kept to prove that the tap bought something. The assertion after the tap ends the test if it
    // did not, as the comparison that follows would then say nothing about a level-up.
    const int level = bar.level;
    run.TapOn("Popups/UpgradeEachFloorPopup/Panel/UpgradeButton");
    ASSERT_GT(bar.level, level);
    same("a level-up in the popup");
    run.TapOn("Popups/UpgradeEachFloorPopup/Panel/Tab_MAX");
    same("the MAX option");
    cashOnly(1e12f, "the MAX option with more cash");
    run.TapOn("Popups/UpgradeEachFloorPopup/Panel/CloseButton");
    same("the popup closes");

    // The managers' list over the main screen.
    run.TapOn("Canvas/BottomBar/Managers");
    same("the managers open");
    cashOnly(0, "no manager affordable");
    cashOnly(manager, "the bar's manager affordable");
    run.TapOn("Popups/ManagersPopup/Panel/Close");
    same("the managers close");
    // The map's and the office's buy buttons.
    run.TapOn("Canvas/BottomBar/Map");
    same("the map opens");
    // Stops the test unless the map is really open; otherwise the cash steps below would compare a
    // screen without its buy buttons. The office gets the same check.
    ASSERT_TRUE(gm.mapPopup->GetStatus());
    cashOnly(record.GetBuildingMapCost(1), "the next building affordable");
    cashOnly(0, "no building affordable");
    run.h.PressKey(engine::Key::Escape);
    same("the map closes");
    run.TapOn("Canvas/BottomBar/Office");
    same("the office opens");
    ASSERT_TRUE(gm.officePopup->isShow);
    cashOnly(1e30f, "a contract");
    cashOnly(0, "no contract");
    run.h.PressKey(engine::Key::Escape);
    same("the office closes");

    // Calls the handler for a finished advert directly, so the booster starts without an advert
    // being shown.
    gm.BoosterX2_ActionAfterFinishedAdvert();
    same("the booster starts");
    cashOnly(manager * 2, "cash under the booster");
    // 16 * 60 = 960 seconds, one minute more than the 0:15:00 at which the booster's countdown
    // starts. The frames that same runs then let the game notice that the time is up.
    run.h.AdvanceClock(16 * 60);
    same("the booster ends");
}

TEST_F(MainScreen, ANewGameListsRoofEveryFloorFromTheTopDownAndGroundShowingOnlyBuildingOne) {
    const int floors = static_cast<int>(run.record().slots.size());
    // Two children more than there are floors: the roof first and the ground last. A wrong count
    // ends the test here, before the loop indexes children by floor number.
    ASSERT_EQ(static_cast<int>(content().childCount()), floors + 2);
    EXPECT_EQ(content().child(0)->name(), "TopOfList");
    EXPECT_EQ(content().child(content().childCount() - 1)->name(), "BottomOfList");
    for (int index = 0; index < floors; ++index) {
        // Floor 0 sits lowest, so the order is reversed. With 20 floors, for example, floor 0 is
        // child 20, just above BottomOfList, and floor 19 is child 1, just below TopOfList.
        EXPECT_EQ(content().child(static_cast<std::size_t>(floors - index)), rowObject(index)) << index;
        // Building one owns indexes 0 to 9. The rows of the other floors exist in the list as
        // well, but are inactive.
        EXPECT_EQ(shown(index), index < 10) << index;
        // The kind of row follows the saved record: an unlocked floor has a floor row, and a
        // locked one does not.
        EXPECT_EQ(run.gm().panels[static_cast<std::size_t>(index)].isFloorRow(), run.record().GetSlot(index).isUnlocked);
    }
}

TEST_F(MainScreen, SwitchingToBuildingTwoAndBackShowsTheSameRowsAgain) {
    // Remembered so that the last check can tell hiding from rebuilding: after two switches, floor
    // 0 must still be the very same object.
    engine::Object* floorZero = rowObject(0);
    run.gm().TurnSlotPanel(2);
    // Building two owns indexes 10 to 19, so exactly the other half of these 20 rows is active.
    for (int index = 0; index < 20; ++index) EXPECT_EQ(shown(index), index >= 10) << index;
    run.gm().TurnSlotPanel(1);
    for (int index = 0; index < 20; ++index) EXPECT_EQ(shown(index), index < 10) << index;
    EXPECT_EQ(rowObject(0), floorZero);
}

TEST_F(MainScreen, ABuyRowIsInteractableOnlyWithTheCashTheFloorBelowOpenAndNoRenovation) {
    PlayerManager& record = run.record();
    // The test needs floor 0 open and floor 1 for sale. Should a new game ever start differently,
    // it stops here rather than dereference a missing buy row.
    ASSERT_TRUE(run.gm().panels[0].isFloorRow());
    ASSERT_TRUE(run.gm().panels[1].isBuyRow());
    BuySlotPanel& buy = *run.gm().panels[1].buySlotPanel;
    BuySlotPanel& above = *run.gm().panels[2].buySlotPanel;
    const float price = record.GetSlot(1).costToUnlock();

    record.cash = price;
    run.h.Step();
    EXPECT_TRUE(buy.interactable()) << "equal cash is enough";
    EXPECT_FALSE(above.interactable()) << "the floor below is not open";

    // One less than the price is a different number only while a float can hold it. Above 16777216
    // neighbouring floats are at least 2 apart and the subtraction could round back to the price.
    record.cash = price - 1;
    run.h.Step();
    EXPECT_FALSE(buy.interactable());

    // With this much cash the price cannot be what blocks the rows. Row 1 is then held back by its
    // own renovation flag, and row 2 by floor 1, which is still locked.
    record.cash = 1e30f;
    record.buyButtonParamsToUnlock[1].unlockingIsActive = true;
    run.h.Step();
    EXPECT_FALSE(buy.interactable()) << "its renovation runs";
    EXPECT_FALSE(above.interactable());
}

TEST_F(MainScreen, TheUpgradesBadgeOfBuildingTwoFollowsItsOwnFirstUnboughtUpgrade) {
    PlayerManager& record = run.record();
    // Unlocking changes the record, not the rows already in the list, so the rows are destroyed
    // and created again, with a frame in between, to give floor 10 its floor row.
    record.GetSlot(10).SetUnlocked();
    run.gm().DestroySlotPanels();
    run.h.Step();
    run.gm().CreateSlotPanels();
    run.gm().numberOfBuilding = 2;
    run.gm().TurnSlotPanel(2);
    // Exactly the price, so equality has to count as affordable; half the price, further down,
    // must turn the badge off again.
    record.cash = record.GetUpgreadeCost(10);
    run.h.Step();
    EXPECT_FLOAT_EQ(run.gm().upgreadesNotification->alpha, 1);
    EXPECT_FLOAT_EQ(run.gm().upgradesBlurBackground->alpha, 1);

    record.cash = record.GetUpgreadeCost(10) * 0.5f;
    run.h.Step();
    EXPECT_FLOAT_EQ(run.gm().upgreadesNotification->alpha, 0);

    // Bought: the walk moves on to upgrade 11, whose floor is still a buy row.
    record.BoughtUpgreade(10);
    // The huge sum rules out the price as the reason for the dark badge. What remains is floor 11,
    // which this test has not unlocked.
    record.cash = 1e30f;
    run.h.Step();
    EXPECT_FLOAT_EQ(run.gm().upgreadesNotification->alpha, 0);
}

TEST_F(MainScreen, BannerSpacersStayBelowTheGroundWhenTheListIsRebuilt) {
    // The spacer is added before the rebuild, so the test covers what CreateSlotPanels does with a
    // banner already active: the ground goes above the spacer, not after it.
    run.gm().UpdateMainViewWhenBannerIsActive();
    run.gm().DestroySlotPanels();
    run.h.Step();
    run.gm().CreateSlotPanels();
    const std::size_t n = content().childCount();
    EXPECT_EQ(content().child(n - 1)->name(), "BannerSpacer");
    EXPECT_EQ(content().child(n - 2)->name(), "BottomOfList");
}

TEST_F(MainScreen, TheDoubleProfitButtonCountsDownWhileTheBoosterRunsAndComesBackAfter) {
    engine::Button& button = *run.gm().adBoosterButton;
    engine::Label& label = *run.gm().adBoosterTimerText;
    EXPECT_EQ(label.text(), "2x\nprofit");
    EXPECT_TRUE(button.interactable);

    // Set before the key press, because the Z key is one of the developer's aids.
    run.gm().developerAids = true;
    run.h.PressKey(engine::Key::Z);  // the developer's booster
    run.h.Step(2);
    EXPECT_EQ(label.text(), "0:15:00");
    EXPECT_FALSE(button.interactable);
    EXPECT_NE(label.object().parent(), &button.object()) << "the countdown is not dimmed with the button";
    // The two advances, 0.5 and 59.5 seconds, add up to one minute, which takes the label from
    // 0:15:00 to 0:14:00. Stopping after half a second checks the point where a rounded seconds
    // part could reach 60.
    run.h.AdvanceClock(0.5);
    run.h.Step();
    EXPECT_EQ(label.text(), "0:14:59") << "never 0:14:60";
    run.h.AdvanceClock(59.5);
    run.h.Step();
    EXPECT_EQ(label.text(), "0:14:00");

    // Ends the booster through the record instead of waiting for the clock; the next frame must
    // bring the button and its text back.
    run.record().AdBooster(false);
    run.h.Step();
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(label.text(), "2x\nprofit");
}

TEST_F(MainScreen, ExtraCashShowsTheCounterWhileSomeIsStoredAndTheGoldOfferOtherwise) {
    // One is the smallest stock that shows the counter, so a single press below uses it up and the
    // gold offer must take its place.
    run.record().extraCashBoosterCounter = 1;
    run.h.Step();
    EXPECT_TRUE(run.gm().adBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_FALSE(run.gm().IAPadBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_EQ(run.gm().adBoosterExtraCashCounter->text(), "1");

    const float before = run.record().cash;
    ASSERT_TRUE(run.h.Press("Canvas/BottomBar/ExtraCash/Button"));
    run.h.Step();
    EXPECT_GT(run.record().cash, before) << "a payout is paid";
    EXPECT_FALSE(run.gm().adBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_TRUE(run.gm().IAPadBoosterExtraCashCounterPopup->activeSelf());
}

TEST_F(MainScreen, FourTapsOnTheBulkButtonComeBackToTheFirstOption) {
    for (int tap = 1; tap <= 4; ++tap) {
        run.gm().BulkSimpleTypeButtonOnPressed();
        // Gives 1, 2, 3 and then 0: the index wraps round after the fourth option.
        EXPECT_EQ(run.gm().bulkLevelUpIndex, tap % 4);
    }
    // The index alone could wrap while the button kept the picture of the last option, so the
    // sprite is checked against the first one as well.
    EXPECT_EQ(run.gm().bulkSimpleTypeButton->object().GetComponent<engine::Image>()->sprite,
              run.gm().bulkButtonSprites[0]);
}

TEST_F(MainScreen, ALastingNoticeSaysWhileSavesFailAndGoesOnceOneSucceeds) {
    engine::Object& notice = *run.gm().saveProblemNotice;
    EXPECT_FALSE(notice.activeSelf());
    // A file where the data folder should be: every save fails.
    const std::filesystem::path blocker = run.h.dataDir() / "blocker";
    // A regular file cannot contain other files, so writing beneath it fails with the system's
    // "Not a directory", the reason quoted in the notice below.
    ASSERT_TRUE(engine::WriteFileAtomically(blocker, "x"));
    engine::Paths::SetDataDirectory(blocker);
    // The order matters: enough time for the periodic save to begin, then FinishSaves to wait for
    // the write, then one more frame in which the game reads the outcome and updates the notice.
    // The recovery below repeats the same three steps.
    run.h.StepSeconds(16);  // the periodic save
    run.wiring.FinishSaves();
    run.h.Step();  // the frame after the write ended
    EXPECT_TRUE(run.h.log().Contains("Cannot save PlayerManager", engine::LogLevel::Error));
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_EQ(run.gm().saveProblemText->text(), "Your progress cannot be saved: Not a directory");
    run.h.StepSeconds(5);
    EXPECT_TRUE(notice.activeSelf()) << "it lasts";

    // The harness still knows the real folder, as only the engine's own setting was redirected;
    // pointing it back lets the next periodic save succeed.
    engine::Paths::SetDataDirectory(run.h.dataDir());
    run.h.StepSeconds(16);
    run.wiring.FinishSaves();
    run.h.Step();
    EXPECT_FALSE(notice.activeSelf());
}

// Nothing that the screen shows changes: no refresh. The booster's countdown still shows
// every second.
TEST_F(MainScreen, AQuietScreenIsRefreshedOnlyWhenTheCountdownsSecondChanges) {
    // A few frames let the start-up changes settle before the counter is read, so the ten quiet
    // frames after it are measured on their own.
    run.h.Step(3);
    int before = run.gm().refreshesDone;
    run.h.Step(10);
    EXPECT_EQ(run.gm().refreshesDone, before) << "nothing changed";

    run.gm().BoosterX2_ActionAfterFinishedAdvert();
    run.h.Step(3);
    EXPECT_EQ(run.gm().adBoosterTimerText->text(), "0:15:00");
    run.h.AdvanceClock(0.5);
    run.h.Step();
    EXPECT_EQ(run.gm().adBoosterTimerText->text(), "0:14:59");
    // Read again because the booster's start and the change to 0:14:59 have both caused refreshes.
    before = run.gm().refreshesDone;
    // 0.8 seconds have now been added since the start, which still shows 0:14:59. The full second
    // added below makes it 1.8 and moves the label on to 0:14:58.
    run.h.AdvanceClock(0.3);
    run.h.Step(3);
    EXPECT_EQ(run.gm().refreshesDone, before) << "the same second";
    run.h.AdvanceClock(1);
    run.h.Step();
    EXPECT_EQ(run.gm().adBoosterTimerText->text(), "0:14:58");
}
