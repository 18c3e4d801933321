// The buildings map and the building arrows in the real main scene: buying a building at its
// price, no sale of a building that does not open yet, moving between owned buildings after
// the question, the cover over the floor list reached by the map or the arrows, the floors
// and income each building shows, and when the arrows come up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "popups/change_building.h"
#include "popups/confirmation_popup.h"
#include "popups/map_popup.h"
#include "popups/tutorial_manager.h"
#include "tests/flow/game_run.h"
#include "text/number_formatter.h"

namespace {

// The slash at the end belongs to it, since lot() appends the building's name directly.
constexpr const char* kMap = "Popups/MapPopup/Panel/Map/";

// A game past the welcome animation, so the bottom bar takes presses.
struct MapRun : GameRun {
    MapRun() { h.StepSeconds(3.5f); }

    MapPopup& map() { return *gm().mapPopup; }
    // Buildings are numbered from 1 and the vector from 0. The record's map calls are zero-based
    // as well: GetBuildingMapCost(1) is the price of building 2.
    BuildingMap& building(int number) { return *map().buildingMap[static_cast<std::size_t>(number - 1)]; }
    ConfirmationPopup& question() { return *map().confirmationPopup; }
    ChangeBuilding& arrows() { return *h.Find("Canvas/ChangeBuilding")->GetComponent<ChangeBuilding>(); }
    bool covered() { return h.IsActive("Canvas/BlockImage"); }
    // lot(2, "ForSale/Buy") gives "Popups/MapPopup/Panel/Map/Building2/ForSale/Buy". Each lot has
    // two faces, Owned and ForSale, and a press works only on the one that is showing.
    std::string lot(int number, const std::string& rest) { return kMap + ("Building" + std::to_string(number)) + "/" + rest; }

    void OpenMap() {
        ASSERT_TRUE(h.Press("Canvas/BottomBar/Map"));
        h.StepSeconds(0.3f);
    }
    // The question's fade-in, then "yes" and the frames until its action has run.
    void Yes() {
        h.StepSeconds(0.3f);
        // Stops here when no question came up, so that a refused request is not mistaken for a
        // missing Yes button.
        ASSERT_TRUE(question().isAsking());
        ASSERT_TRUE(h.Press("Popups/ConfirmationPopup/SmallPanel/Yes"));
        h.StepSeconds(0.3f);
    }
    // From the map, after the question.
    void MoveTo(int number) {
        // The map has to be closed when this is called, as it is opened from the bottom bar, and
        // the target must be owned, or its Enter button is hidden.
        OpenMap();
        ASSERT_TRUE(h.Press(lot(number, "Owned/Enter")));
        Yes();
        ASSERT_EQ(gm().numberOfBuilding, number);
    }
    std::string buyLook(int number) {
        return h.Find(lot(number, "ForSale/Buy"))->GetComponent<engine::Image>()->sprite;
    }
    // Floors opened in the record, and the floor list made again from it.
    void OpenFloors(int first, int last) {
        // Both ends are included: OpenFloors(1, 2) opens two floors.
        for (int f = first; f <= last; ++f) record().GetSlot(f).SetUnlocked();
        // Existing rows do not turn into floor rows when only the record changes, so the list is
        // thrown away and made again.
        gm().DestroySlotPanels();
        gm().CreateSlotPanels();
        h.Step(2);
    }
};

TEST(MapPopup, CashEqualToAPriceLightsTheBuyButtonAndBuysAfterTheQuestion) {
    MapRun run;
    // Clears the stages played so far, so the list can be compared whole with the map's single
    // stage.
    TutorialManager::ResetForTests();
    const float price = run.record().GetBuildingMapCost(1);
    // The largest float below the price, so the test separates "just short" from "equal" with
    // nothing in between.
    run.record().cash = std::nextafter(price, 0.0f);
    run.OpenMap();
    EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{MapPopup::kTutorialStep});
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MapPopup::kFirstOpeningKey), 1);
    // The look is read as a sprite name. It is separate from pressability: the next press goes
    // through although the button looks disabled.
    EXPECT_EQ(run.buyLook(2), run.building(2).disableBuyButton);
    ASSERT_TRUE(run.h.Press(run.lot(2, "ForSale/Buy")));
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.question().isAsking()) << "too little cash asks nothing";

    // The refresh keeps the look current while the map is open.
    run.record().cash = price;
    run.h.Step();
    EXPECT_EQ(run.buyLook(2), run.building(2).availableBuyButton);
    const auto points = run.record().pointsToLeaderboard;
    ASSERT_TRUE(run.h.Press(run.lot(2, "ForSale/Buy")));
    run.Yes();
    EXPECT_TRUE(run.record().HasBoughtBuildingMap(1));
    // Price minus price, hence an exact zero.
    EXPECT_EQ(run.record().cash, 0);
    EXPECT_EQ(run.record().pointsToLeaderboard, points + 1);
    // The lot turns over from its for-sale face to its owned face: one panel fully open, the other
    // invisible, and the building's picture changed with them.
    EXPECT_TRUE(run.building(2).activeInfoPanel->fullyOpen());
    EXPECT_EQ(run.building(2).toBuyInfoPanel->alpha, 0);
    EXPECT_EQ(run.building(2).buildingImage->sprite, run.building(2).availableBuilding);
    EXPECT_EQ(run.gm().numberOfBuilding, 1) << "buying does not move the player";
    EXPECT_TRUE(run.map().GetStatus());

    // A second opening plays no tutorial stage.
    ASSERT_TRUE(run.h.Press("Popups/MapPopup/Panel/Close"));
    run.h.StepSeconds(0.3f);
    run.OpenMap();
    EXPECT_EQ(TutorialManager::playedSteps().size(), 1u);
}

// The first opening's bubble explains the map without hiding any lot's name or the pointed
// lot's buy button.
TEST(MapPopup, TheFirstOpeningsBubbleLeavesEveryLotsNameInSight) {
    MapRun run;
    TutorialManager::ResetForTests();
    run.OpenMap();
    ASSERT_EQ(TutorialManager::playedSteps(), std::vector<int>{MapPopup::kTutorialStep});
    // The bubble's place is read while the first opening's stage is on screen, after the map's own
    // fade-in.
    const engine::Rect bubble = TutorialManager::instance->bubble->WorldRect();
    const auto overlaps = [&](const engine::Rect& r) {
        // Strict comparisons, so rectangles that only touch do not count: a bubble ending at y 200
        // and a name starting at 200 do not overlap.
        return r.x < bubble.x + bubble.w && bubble.x < r.x + r.w && r.y < bubble.y + bubble.h && bubble.y < r.y + r.h;
    };
    for (int number = 1; number <= 10; ++number) {
        // Both faces are measured, including the hidden one, because a lot may show either of them
        // depending on what the player owns.
        for (const char* face : {"Owned", "ForSale"}) {
            const engine::Object* name = run.h.Find(run.lot(number, std::string(face) + "/Name"));
            ASSERT_NE(name, nullptr) << number << face;
            EXPECT_FALSE(overlaps(engine::WorldRectOf(*name))) << "lot " << number;
        }
    }
    EXPECT_FALSE(overlaps(engine::WorldRectOf(*run.h.Find(run.lot(2, "ForSale/Buy")))));
    // The bubble is centred on the canvas, within one unit.
    EXPECT_NEAR(bubble.x + bubble.w / 2, engine::kCanvasWidth / 2, 1);
}

TEST(MapPopup, TheCashFallingWhileTheQuestionIsOpenBuysNothing) {
    MapRun run;
    run.record().cash = run.record().GetBuildingMapCost(1);
    run.OpenMap();
    ASSERT_TRUE(run.h.Press(run.lot(2, "ForSale/Buy")));
    // The question was allowed because the cash was enough at the press. The purchase has to check
    // the cash once more when "yes" runs its action, or the record would go below zero.
    run.record().cash = 10;  // spent elsewhere meanwhile
    run.Yes();
    EXPECT_FALSE(run.record().HasBoughtBuildingMap(1));
    EXPECT_EQ(run.record().cash, 10);
}

TEST(MapPopup, MovingFromTheMapCoversFromBuildingThree) {
    MapRun run;
    run.record().BoughtBuildingMap(1);
    run.record().BoughtBuildingMap(2);  // bought when the map still sold it

    run.MoveTo(2);
    EXPECT_FALSE(run.covered());
    EXPECT_FALSE(run.map().GetStatus());
    EXPECT_TRUE(run.gm().panels[10].buySlotPanel->object().activeSelf()) << "building 2's ground floor is shown";
    EXPECT_FALSE(run.gm().panels[0].slotPanel->object().activeSelf()) << "building 1's floors are hidden";
    run.OpenMap();
    EXPECT_TRUE(run.h.Find("Popups/MapPopup/Panel/Map/Here2")->activeSelf());
    EXPECT_FALSE(run.h.Find("Popups/MapPopup/Panel/Map/Here1")->activeSelf());
    EXPECT_EQ(run.h.Text(run.lot(2, "Owned/Enter")), StringLookup::Lookup("MapPopup_YouAreHere"));
    ASSERT_TRUE(run.h.Press("Popups/MapPopup/Panel/Close"));
    run.h.StepSeconds(0.3f);

    run.MoveTo(3);
    EXPECT_TRUE(run.covered());
    run.MoveTo(1);
    EXPECT_FALSE(run.covered());
}

// The arrows show the building on screen however the player reached it, and a building
// looks the same reached either way: covered unless owned and open.
TEST(BuildingArrows, ShowTheBuildingOnScreenHoweverItWasReached) {
    {
    MapRun run;
    const char* number = "Canvas/ChangeBuilding/Plate/Number";
    run.record().BoughtBuildingMap(1);
    run.MoveTo(2);
    run.h.Step();
    EXPECT_EQ(run.h.Text(number), "2");
    EXPECT_TRUE(run.arrows().leftArrow->interactable) << "building 1 lies to the left";
    run.arrows().OnArrowRightPressed();
    EXPECT_EQ(run.h.Text(number), "3");
    run.arrows().OnArrowLeftPressed();
    EXPECT_EQ(run.gm().numberOfBuilding, 2);
    EXPECT_FALSE(run.covered()) << "owned building 2 with the arrows, as from the map";
    run.MoveTo(1);
    run.h.Step();
    EXPECT_EQ(run.h.Text(number), "1");
    EXPECT_FALSE(run.arrows().leftArrow->interactable);
    }

    struct Case {
        int building;
        bool owned, covered;
    };
    for (const Case& c : std::initializer_list<Case>{{2, false, true}, {2, true, false}, {3, true, true}}) {
        MapRun fresh;
        if (c.owned) fresh.record().BoughtBuildingMap(c.building - 1);
        for (int n = 2; n <= c.building; ++n) fresh.arrows().OnArrowRightPressed();
        ASSERT_EQ(fresh.gm().numberOfBuilding, c.building);
        EXPECT_EQ(fresh.covered(), c.covered) << "building " << c.building << (c.owned ? " owned" : " not owned");
        if (c.owned) {
            fresh.MoveTo(1);
            fresh.MoveTo(c.building);
            EXPECT_EQ(fresh.covered(), c.covered) << "the same from the map, building " << c.building;
        }
    }
}

// Buildings past the second do not open yet: the map shows them as opening soon and takes
// no cash for them, however rich the player is.
TEST(MapPopup, SellsNoBuildingThatDoesNotOpenYet) {
    MapRun run;
    run.record().cash = 1e30f;
    run.OpenMap();
    for (int number = 3; number <= 10; ++number) {
        EXPECT_EQ(run.h.Text(run.lot(number, "ForSale/Price")), StringLookup::Lookup("MapPopup_OpensSoon")) << number;
        EXPECT_FALSE(run.h.IsActive(run.lot(number, "ForSale/Buy"))) << number;
        run.building(number).OnBuyButton_Pressed();
        run.h.StepSeconds(0.3f);
        EXPECT_FALSE(run.question().isAsking()) << number;
        run.building(number).DelegateAfterConfirmation_BuyNewBuilding();
        EXPECT_FALSE(run.record().HasBoughtBuildingMap(number - 1)) << number;
    }
    EXPECT_EQ(run.record().cash, 1e30f);
    EXPECT_TRUE(run.h.IsActive(run.lot(2, "ForSale/Buy"))) << "building 2 is still for sale";
    EXPECT_EQ(run.h.Text(run.lot(2, "ForSale/Price")),
              NumberFormatter::ToString(run.record().GetBuildingMapCost(1), true, true, true));
}

// A grey buy button says how much cash is missing.
TEST(MapPopup, TheGreyBuyButtonSaysHowMuchCashIsMissing) {
    MapRun run;
    const float price = run.record().GetBuildingMapCost(1);
    run.record().cash = price / 4;
    run.OpenMap();
    const std::string missing = run.h.Text(run.lot(2, "ForSale/Buy"));
    EXPECT_EQ(missing, NumberFormatter::ToString(price - price / 4, true, true, true) + " more");
    run.record().cash = price;
    run.h.Step();
    EXPECT_EQ(run.h.Text(run.lot(2, "ForSale/Buy")), StringLookup::Lookup("MapPopup_Buy"));
}

TEST(MapPopup, TheCurrentBuildingsEnterButtonClosesTheMapWithoutAQuestion) {
    MapRun run;
    // Put on by hand although building 1 has none, so that its absence at the end shows the Enter
    // button applied the rule again.
    run.gm().BlockImageTurn(true);
    run.OpenMap();
    ASSERT_TRUE(run.h.Press(run.lot(1, "Owned/Enter")));
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.question().isAsking());
    EXPECT_FALSE(run.map().GetStatus());
    EXPECT_EQ(run.gm().numberOfBuilding, 1);
    EXPECT_FALSE(run.covered()) << "the map's cover rule is applied again";
}

TEST(MapPopup, ABuildingNotOwnedCannotBeEntered) {
    MapRun run;
    run.OpenMap();
    // Press reports false for a button that is hidden, which makes the missing way in visible to
    // the test.
    EXPECT_FALSE(run.h.Press(run.lot(3, "Owned/Enter"))) << "its owned face is hidden";
    // Goes around the hidden button to the method behind it, which must refuse on its own: no
    // question, no move, and the map stays open.
    run.map().TurnNewBuilding(3);
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.question().isAsking());
    EXPECT_EQ(run.gm().numberOfBuilding, 1);
    EXPECT_TRUE(run.map().GetStatus());
}

TEST(MapPopup, CountsTheBuiltFloorsAndOnlyTheManagedFloorsIncome) {
    MapRun run;
    // Two floors opened here and the ground floor open from the start make the 3 in "3/10".
    run.OpenFloors(1, 2);
    run.OpenMap();
    EXPECT_EQ(run.h.Text(run.lot(1, "Owned/Floors")), StringLookup::Lookup("NumberOfFloorsText") + " 3/10");
    EXPECT_EQ(run.h.Text(run.lot(1, "Owned/Income")), "0 /min") << "no floor has a manager";
    EXPECT_EQ(run.h.Text(run.lot(2, "Owned/Floors")), StringLookup::Lookup("NumberOfFloorsText") + " 0/10");
    // The figures are read after a new opening, so the manager hired in between is counted.
    ASSERT_TRUE(run.h.Press("Popups/MapPopup/Panel/Close"));
    run.h.StepSeconds(0.3f);

    // Manager 1 belongs to floor 1, now the only managed floor, so the building's income is that
    // floor's alone.
    run.record().BoughtManager(1);
    run.OpenMap();
    // Slots report cash per second and the map shows it per minute: 2 per second reads as 120.
    const float perMinute = run.record().GetSlot(1).cashPerSecond() * 60;
    EXPECT_GT(perMinute, 0);
    EXPECT_EQ(run.h.Text(run.lot(1, "Owned/Income")), NumberFormatter::ToString(perMinute, true, false, true) + "/min");
}

TEST(BuildingArrows, ComeUpOnceTheFirstBuildingIsCompleteWithItsTopFloorAtLevelFive) {
    MapRun run;
    auto shown = [&] { return run.h.Find("Canvas/ChangeBuilding")->GetComponent<engine::FadeGroup>()->fullyOpen(); };
    EXPECT_FALSE(shown());
    run.OpenFloors(1, 8);
    EXPECT_FALSE(shown()) << "the top floor is still to build";
    // Set before the floor opens, so the list is rebuilt with a top floor one level short of the
    // limit.
    run.record().GetSlot(9).level = 4;
    run.OpenFloors(9, 9);
    EXPECT_FALSE(shown()) << "the top floor is below level 5";
    // 4 + 1 = 5, the level that brings the arrows up. No rebuild follows, so a level gained on an
    // open floor has to be noticed within two frames.
    run.record().GetSlot(9).UpdateLevelBy(1);
    run.h.Step(2);
    EXPECT_TRUE(shown());

    // The arrows by the number they reach, owned or not.
    EXPECT_FALSE(run.arrows().leftArrow->interactable);
    EXPECT_TRUE(run.arrows().rightArrow->interactable);
    // Nine presses lead from 1 to 10, and no building was bought. The ASSERT inside the loop stops
    // at the first press that does not go through.
    for (int n = 2; n <= 10; ++n) ASSERT_TRUE(run.h.Press("Canvas/ChangeBuilding/Right")) << n;
    EXPECT_FALSE(run.h.Press("Canvas/ChangeBuilding/Right")) << "no building after the tenth";
    EXPECT_EQ(run.gm().numberOfBuilding, 10);
    EXPECT_EQ(run.h.Text("Canvas/ChangeBuilding/Plate/Number"), "10");
    EXPECT_TRUE(run.arrows().leftArrow->interactable);
    EXPECT_FALSE(run.arrows().rightArrow->interactable);
    EXPECT_TRUE(run.covered());
    // Leaving the last building must also make the right arrow work again.
    ASSERT_TRUE(run.h.Press("Canvas/ChangeBuilding/Left"));
    EXPECT_EQ(run.gm().numberOfBuilding, 9);
    EXPECT_TRUE(run.arrows().rightArrow->interactable);
}

// Once they show, the arrows sit in a strip of their own under the top bar and the floor list
// and its cover start below it, down to the same bottom: no row lies under them.
TEST(BuildingArrows, TakeAStripUnderTheTopBarThatTheFloorListStartsBelow) {
    MapRun run;
    auto rect = [&](const char* path) { return engine::WorldRectOf(*run.h.Find(path)); };
    // The y axis points down, so the lower edge is y plus height.
    auto bottom = [](const engine::Rect& r) { return r.y + r.h; };
    const float barBottom = bottom(rect("Canvas/TopBar"));
    // Noted before the arrows appear, to prove later that the list becomes shorter and does not
    // slide down.
    const float listBottom = bottom(rect("Canvas/FloorList"));
    EXPECT_EQ(rect("Canvas/FloorList").y, barBottom) << "no strip before the arrows";
    // With the level set first and all floors opened next, both conditions for the arrows are met
    // in one rebuild.
    run.record().GetSlot(9).level = ChangeBuilding::kTopFloorLevelToShow;
    run.OpenFloors(1, 9);
    ASSERT_TRUE(run.h.Find("Canvas/ChangeBuilding")->GetComponent<engine::FadeGroup>()->fullyOpen());

    const engine::Rect strip = rect("Canvas/ChangeBuilding");
    EXPECT_EQ(strip.y, barBottom);
    // The cover must follow the list exactly. If only one of them moved, the cover would leave
    // rows open or lie over the arrows.
    for (const char* path : {"Canvas/FloorList", "Canvas/BlockImage"}) {
        EXPECT_EQ(rect(path).y, bottom(strip)) << path;
        EXPECT_EQ(bottom(rect(path)), listBottom) << path;
    }
    for (const char* arrow : {"Canvas/ChangeBuilding/Left", "Canvas/ChangeBuilding/Right"}) {
        // The arrows have to fit inside their strip, since anything beyond it would lie on the top
        // bar or on the first row.
        EXPECT_GE(rect(arrow).y, strip.y) << arrow;
        EXPECT_LE(bottom(rect(arrow)), bottom(strip)) << arrow;
    }
    // If the room were taken from the list again on each frame, its top would have moved further
    // down by now.
    run.h.Step(2);
    EXPECT_EQ(rect("Canvas/FloorList").y, bottom(strip)) << "the room is made once";
}

}  // namespace
