// The managers and upgrades popups in the real main scene: opened from the bottom bar,
// hiring and buying for cash and for gold, what each purchase does to the floor, the cash
// button following the cash, the building on show, the empty list, the first-opening
// tutorial stages and the closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "popups/managers_popup.h"
#include "popups/options_popup.h"
#include "popups/tutorial_manager.h"
#include "popups/upgreade_popup.h"
#include "tests/flow/game_run.h"

namespace {

// A game past the welcome animation, so the bottom bar takes presses.
struct PopupsRun : GameRun {
    // The options are passed on to the game so that a test can choose its data directory; two runs
    // given the same directory act as one game restarted.
    explicit PopupsRun(engine::Harness::Options options = {}) : GameRun(options) { h.StepSeconds(3.5f); }

    ManagersPopup& managers() { return *gm().managersPopup; }
    UpgreadePopup& upgrades() { return *gm().upgreadePopup; }
    GameData& catalogue() { return *GameData::instance; }
    Slot& floor(int index) { return record().GetSlot(index); }

    // The bottom-bar button, then the show animation.
    void Open(const char* button) {
        // A failed ASSERT in a helper returns from the helper alone, so the test goes on after it.
        // Tests that depend on the popup being open check its status or its rows themselves.
        ASSERT_TRUE(h.Press(std::string("Canvas/BottomBar/") + button));
        h.StepSeconds(0.3f);
    }
    // The row of offer `index` in the popup's list, or null when it has none.
    template <class Row>
    Row* row(ListPopup& popup, int index) {
        // Rows are matched by their offer index, not by their position, since offers already
        // bought are left out when the list is built. The cast is unchecked: Row has to be the row
        // type of the popup passed in.
        for (const auto& ref : popup.panels) {
            if (ref && ref->index == index) return static_cast<Row*>(ref.get());
        }
        return nullptr;
    }
    ManagerPanel* managerRow(int index) { return row<ManagerPanel>(managers(), index); }
    UpgreadePanel* upgradeRow(int index) { return row<UpgreadePanel>(upgrades(), index); }
    bool managerIconShown(int floorIndex) {
        // A floor that has no slot panel counts as showing no icon, which also keeps the null
        // pointer from being followed.
        SlotPanel* r = gm().panels[static_cast<std::size_t>(floorIndex)].slotPanel.get();
        return r && r->managerIcon->object().activeSelf();
    }
};

TEST(ListPopups, CashEqualToThePriceHiresTheBarsManagerAndTheBarRunsByItself) {
    PopupsRun run;
    const ManagerData& bar = run.catalogue().GetDataForManager(0);
    // Exactly the price is the boundary case: a strict "more than" comparison in the popup would
    // leave the button grey here.
    run.record().cash = bar.cost;
    const auto points = run.record().pointsToLeaderboard;
    const float xp = run.record().XP;
    const float gold = run.record().gold;
    run.Open("Managers");
    ASSERT_TRUE(run.managers().GetStatus());

    ManagerPanel* row = run.managerRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->buyButtonAvailable()) << "equal cash is enough";
    EXPECT_EQ(row->buyButton->object().GetComponent<engine::Image>()->sprite, row->availableButtonSprite);
    // Counted after the opening and before the hire, so that a list rebuilt or shortened by the
    // purchase shows up below.
    const std::size_t rowsBefore = run.managers().panels.size();
    auto* chime = run.h.Find("BuySound")->GetComponent<engine::AudioSource>();
    ASSERT_EQ(chime->playCount(), 0);
    ASSERT_TRUE(row->buyButton->Press());
    EXPECT_EQ(chime->playCount(), 1) << "a purchase is heard";

    EXPECT_EQ(run.record().cash, 0.0f);
    EXPECT_EQ(run.record().gold, gold);
    EXPECT_EQ(run.record().pointsToLeaderboard, points + 1);
    // The experience gained is the cash price divided by a billion: a price of 1,000,000 adds
    // 0.001. The comparison is exact, so the game has to do the same float arithmetic.
    EXPECT_EQ(run.record().XP, xp + bar.cost / 1e9f);
    EXPECT_TRUE(run.record().HasBoughtManager(0));
    EXPECT_EQ(run.floor(0).managerType, Slot::ManagerType::AutoRun);
    EXPECT_TRUE(run.floor(0).managerIsWorking());
    EXPECT_TRUE(run.floor(0).shouldShowCashPerSecond);
    EXPECT_TRUE(run.managerIconShown(0));
    EXPECT_EQ(run.managers().panels.size(), rowsBefore) << "the row stays where it was";
    // The same pointer means the row was kept and not made anew, so reading its texts through the
    // old pointer is still valid.
    ASSERT_EQ(run.managerRow(0), row);
    EXPECT_TRUE(row->bought());
    EXPECT_EQ(row->buyButton_text->text(), "Hired");

    // The floor produces without a tap.
    const int produced = run.record().GetValueSlotsCounter(0);
    // The wait has to outlast one production of the bar. A strict rise is asked for instead of a
    // count, so the test does not depend on how long a cycle takes.
    run.h.StepSeconds(3);
    EXPECT_GT(run.record().GetValueSlotsCounter(0), produced);
}

TEST(ListPopups, GoldEqualToThePriceBuysWithoutLeaderboardPointOrExperienceAndLessGoldDoesNothing) {
    PopupsRun run;
    const UpgreadeData& barRefit = run.catalogue().GetDataForUpgreade(0);
    // With no cash at all the purchase can be paid for in gold alone, and the zero checked
    // afterwards shows that cash was not touched.
    run.record().cash = 0;
    run.record().gold = barRefit.costByGold - 1;
    const auto points = run.record().pointsToLeaderboard;
    const float xp = run.record().XP;
    run.Open("Upgrades");
    UpgreadePanel* row = run.upgradeRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->buyButtonAvailable());

    // The gold button accepts the press although the gold is short; the refusal comes from its
    // handler, which is why Press succeeds and nothing is bought.
    ASSERT_TRUE(row->buyByGoldButton->Press());
    EXPECT_FALSE(run.record().HasBoughtUpgreade(0)) << "one gold short";
    EXPECT_EQ(run.record().gold, barRefit.costByGold - 1);
    auto* chime = run.h.Find("BuySound")->GetComponent<engine::AudioSource>();
    EXPECT_EQ(chime->playCount(), 0) << "nothing bought, nothing heard";

    // No frame runs between the top-up and the press, so the handler has to read the gold at the
    // moment it is pressed, not a value kept from the last refresh.
    run.record().gold = barRefit.costByGold;
    ASSERT_TRUE(row->buyByGoldButton->Press());
    EXPECT_TRUE(run.record().HasBoughtUpgreade(0));
    EXPECT_EQ(run.record().gold, 0.0f);
    EXPECT_EQ(run.record().cash, 0.0f);
    EXPECT_EQ(run.record().pointsToLeaderboard, points);
    EXPECT_EQ(run.record().XP, xp);
    EXPECT_EQ(run.floor(0).upgradeProfitMultiplier, barRefit.profitMultiplier);
    ASSERT_EQ(run.upgradeRow(0), row) << "marked as bought until the popup is next opened";
    EXPECT_EQ(row->buyButton_text->text(), "Bought");
    EXPECT_EQ(chime->playCount(), 1);
    run.upgrades().ExitButtonPressed();
    run.h.StepSeconds(0.3f);
    // The list is built at each opening, and this is where a bought offer drops out; the lookup
    // then finds no row and gives null.
    run.Open("Upgrades");
    EXPECT_EQ(run.upgradeRow(0), nullptr);
}

// A quick second tap at the point of a purchase lands on the bought row, which stays under
// the finger with both buttons dead, never on the dearer offer below it.
TEST(ListPopups, TwoQuickTapsAtOnePointBuyOneOffer) {
    struct Case {
        const char* popup;
        const char* button;  // "BuyButton" or "BuyByGoldButton"
    };
    // Each case starts a new game, so a purchase made in one cannot be counted in the next.
    for (const Case& c : {Case{"Managers", "BuyButton"}, Case{"Managers", "BuyByGoldButton"},
                          Case{"Upgrades", "BuyButton"}, Case{"Upgrades", "BuyByGoldButton"}}) {
        PopupsRun run;
        // A manager of a locked floor cannot be hired for cash. Were these floors left locked, the
        // offer below would refuse the second tap for that reason, and the test would pass without
        // proving anything.
        for (int i = 1; i < 10; ++i) run.floor(i).SetUnlocked();
        run.gm().DestroySlotPanels();
        run.h.Step();
        // The earlier rows were built while these floors were still locked; building them again
        // gives the opened floors their slot panels.
        run.gm().CreateSlotPanels();
        // Past the tutorial's first stages, whose bubbles would take the taps.
        run.PassTheIntroductionAndFirstStage();
        const bool managers = std::string(c.popup) == "Managers";
        const bool byGold = std::string(c.button) != "BuyButton";
        // Enough for the offer aimed at and the one below it, not a coin more.
        auto price = [&](int i) {
            if (managers) {
                const ManagerData& m = run.catalogue().GetDataForManager(i);
                return byGold ? m.costByGold : m.cost;
            }
            const UpgreadeData& u = run.catalogue().GetDataForUpgreade(i);
            return byGold ? u.costByGold : u.cost;
        };
        (byGold ? run.record().gold : run.record().cash) = price(0) + price(1);
        (byGold ? run.record().cash : run.record().gold) = 0;
        // Marked as already opened, so that this opening starts no tutorial stage whose bubble
        // could catch the taps.
        engine::PlayerPrefs::SetInt(ManagersPopup::kFirstOpeningKey, 1);
        engine::PlayerPrefs::SetInt(UpgreadePopup::kFirstOpeningKey, 1);
        run.Open(c.popup);
        // Both branches of the conditional need one common type, hence the cast of one side to the
        // base class; the other side converts by itself.
        ListPopup& popup = managers ? static_cast<ListPopup&>(run.managers()) : run.upgrades();
        ListPopupRow* first = managers ? static_cast<ListPopupRow*>(run.managerRow(0)) : run.upgradeRow(0);
        ASSERT_NE(first, nullptr) << c.popup;
        engine::Button* button = std::string(c.button) == "BuyButton" ? first->buyButton.get() : first->buyByGoldButton.get();
        const engine::Rect box = engine::WorldRectOf(button->object());
        // The centre is worked out once, before the first tap: a button at x 100 and 80 wide gives
        // 140. The second tap therefore hits the same spot on the screen even if the list has
        // moved.
        const engine::Vec2 point{box.x + box.w / 2, box.y + box.h / 2};
        const std::size_t rows = popup.panels.size();
        run.h.Tap(point);
        // Frames run between the taps, so a list that closed up after a purchase would already
        // have the next offer under the finger.
        run.h.StepSeconds(0.15f);
        run.h.Tap(point);
        run.h.StepSeconds(0.3f);

        int bought = 0;
        // The count reaches beyond the two affordable offers, so a purchase of some other row is
        // noticed too. Each true adds one.
        for (int i = 0; i < 20; ++i) {
            bought += managers ? run.record().HasBoughtManager(i) : run.record().HasBoughtUpgreade(i);
        }
        EXPECT_EQ(bought, 1) << c.popup << " " << c.button;
        EXPECT_TRUE(managers ? run.record().HasBoughtManager(0) : run.record().HasBoughtUpgreade(0));
        EXPECT_EQ(popup.panels.size(), rows) << c.popup << " " << c.button;
        // The bar, hired, may sell meanwhile: the purse holds at least the second price.
        const float left = byGold ? run.record().gold : run.record().cash;
        // With prices of 100 and 250 the purse starts at 350; one purchase leaves 250 and two
        // would leave 0. The lower bound rules out a second purchase, the upper one shows that the
        // first was paid for.
        EXPECT_GE(left, price(1)) << c.popup << " " << c.button;
        EXPECT_LT(left, price(0) + price(1)) << c.popup << " " << c.button;
        EXPECT_FALSE(first->buyButton->interactable);
        EXPECT_FALSE(first->buyByGoldButton->interactable);
    }
}

TEST(ListPopups, AFloorStillToBuyIsHiredForGoldButNotForCashAndShowsNoIcon) {
    PopupsRun run;
    ASSERT_TRUE(run.gm().panels[1].isBuyRow());
    // Cash far above the price leaves the locked floor as the one reason for the grey button.
    run.record().cash = 1e30f;
    run.record().gold = 1000;
    run.Open("Managers");
    ManagerPanel* shop = run.managerRow(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->buyButtonAvailable());
    EXPECT_FALSE(shop->buyButton->interactable);
    EXPECT_TRUE(shop->floorLockedMark->activeSelf());
    EXPECT_EQ(shop->buyButton->object().GetComponent<engine::Image>()->sprite, shop->dissableButtonSprite);
    shop->buyButton->onClick.Invoke();  // even a press that reaches the handler
    EXPECT_FALSE(run.record().HasBoughtManager(1));
    EXPECT_EQ(run.record().cash, 1e30f);

    ASSERT_TRUE(shop->buyByGoldButton->Press());
    EXPECT_TRUE(run.record().HasBoughtManager(1));
    // The manager is recorded on the floor at once, even while it is locked; whether he works
    // depends on the floor being open as well as on his type.
    EXPECT_EQ(run.floor(1).managerType, Slot::ManagerType::AutoRun);
    EXPECT_FALSE(run.floor(1).managerIsWorking()) << "a floor still to buy does not run";
    EXPECT_TRUE(run.gm().panels[1].isBuyRow());
    EXPECT_FALSE(run.managerIconShown(0)) << "the icon belongs to the Shop's row, which it does not have yet";
}

TEST(ListPopups, CashSpentElsewhereWhileOpenDisablesTheButtonAndItsPressDoesNothing) {
    PopupsRun run;
    const float price = run.catalogue().GetDataForManager(0).cost;
    run.record().cash = price;
    run.Open("Managers");
    ManagerPanel* bar = run.managerRow(0);
    ASSERT_TRUE(bar->buyButtonAvailable());

    run.record().DecrementCashBy(1);  // spent on something else in this very frame
    // Invoke calls the handler directly, past the button's interactable flag, which still holds
    // the value of the last refresh. The handler has to compare the cash with the price itself.
    bar->buyButton->onClick.Invoke();
    EXPECT_FALSE(run.record().HasBoughtManager(0)) << "before the refresh caught up";
    run.h.Step();
    EXPECT_FALSE(bar->buyButtonAvailable());
    EXPECT_FALSE(bar->buyButton->interactable);
    EXPECT_EQ(bar->buyButton->object().GetComponent<engine::Image>()->sprite, bar->dissableButtonSprite);
    // The text is the price less the cash: at a price of 1000 the player holds 999, so 1 is
    // missing.
    EXPECT_EQ(bar->buyButton_text->text(), "$1 more") << "the grey button says what is missing";
    EXPECT_EQ(run.managerRow(1)->buyButton_text->text(), "Hire") << "a floor still to buy is not about cash";
    bar->buyButton->onClick.Invoke();
    EXPECT_FALSE(run.record().HasBoughtManager(0));
    EXPECT_EQ(run.record().cash, price - 1);

    // The cash is set while the popup stays open, so the next frame's refresh alone has to restore
    // the button and its text.
    run.record().cash = price;
    run.h.Step();
    EXPECT_TRUE(bar->buyButtonAvailable()) << "the refresh turns it back on";
    EXPECT_EQ(bar->buyButton_text->text(), "Hire");
}

TEST(ListPopups, ACostCuttingManagerLowersTheLevelPriceAndLeavesTheRowWithoutTheRunnersPicture) {
    PopupsRun run;
    int cutter = -1;
    // The manager is looked up by type and floor, so the test does not depend on his place in the
    // catalogue. The loop stops at the first match, and -1 means none was found.
    for (int i = 0; i < run.catalogue().numberOfManagers() && cutter < 0; ++i) {
        const ManagerData& m = run.catalogue().GetDataForManager(i);
        if (m.type == ManagerData::ManagerType::ReduceCost && m.slot == Slot::Type::Bar) cutter = i;
    }
    ASSERT_GE(cutter, 0);
    const ManagerData& data = run.catalogue().GetDataForManager(cutter);
    const float before = run.floor(0).UpgreadeXLevelsCost(1);
    run.record().gold = data.costByGold;
    run.Open("Managers");
    ASSERT_TRUE(run.managerRow(cutter)->buyByGoldButton->Press());

    EXPECT_EQ(run.floor(0).managerType, Slot::ManagerType::ReduceCost);
    EXPECT_EQ(run.floor(0).costReductionMultiplier, data.costReductionMultiplier);
    // The multiplier is the share taken off, not the share left: at 0.1 a level costing 100 costs
    // 90. The comparison allows for rounding, as the game may multiply in another order.
    EXPECT_FLOAT_EQ(run.floor(0).UpgreadeXLevelsCost(1), before * (1 - data.costReductionMultiplier));
    // The icon and the running state belong to the AutoRun type, so a floor with this manager
    // still needs its taps.
    EXPECT_FALSE(run.managerIconShown(0));
    EXPECT_FALSE(run.floor(0).managerIsWorking());
}

TEST(ListPopups, UpgradesOfOneFloorMultiplyAndAForAllSlotsUpgradeLeavesTheOtherFloors) {
    PopupsRun run;
    // Two upgrades of the Bar, x2 and x3, the first of the kind that names every floor.
    UpgreadeData& first = run.catalogue().upgreades[0];
    UpgreadeData& second = run.catalogue().upgreades[1];
    // The type is changed but the slot stays the Bar, as the catalogue has it: the purchase must
    // follow the slot and not the type.
    first.type = UpgreadeData::UpgreadeType::ForAllSlots;
    first.profitMultiplier = 2;
    second.slot = Slot::Type::Bar;
    second.profitMultiplier = 3;
    for (int i = 1; i < 10; ++i) run.floor(i).SetUnlocked();
    run.gm().DestroySlotPanels();
    run.h.Step();
    run.gm().CreateSlotPanels();
    std::vector<float> profits;
    // Taken after the floors are opened and before anything is bought, so that a later difference
    // can come from the upgrades alone.
    for (int i = 0; i < 10; ++i) profits.push_back(run.floor(i).profit());

    // Enough for exactly both offers, bought in one opening: the first row, though bought, stays
    // in place and must not disturb the second.
    run.record().cash = first.cost + second.cost;
    run.Open("Upgrades");
    ASSERT_TRUE(run.upgradeRow(0)->buyButton->Press());
    ASSERT_TRUE(run.upgradeRow(1)->buyButton->Press());

    // The factors multiply from a start of 1: 1 x 2 x 3 = 6, where adding them would give 5.
    EXPECT_EQ(run.floor(0).upgradeProfitMultiplier, 6.0f);
    EXPECT_FLOAT_EQ(run.floor(0).profit(), profits[0] * 6);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(run.floor(i).upgradeProfitMultiplier, 1.0f) << i;
        EXPECT_EQ(run.floor(i).profit(), profits[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(run.record().cash, 0.0f);
}

TEST(ListPopups, BuildingTwoShowsOnlyItsOwnOffersAndAnEmptyBuildingSaysSo) {
    PopupsRun run;
    // The building is switched directly, without the map or the arrows, before the popup opens and
    // picks its rows.
    run.gm().numberOfBuilding = 2;
    run.gm().TurnSlotPanel(2);
    run.Open("Upgrades");
    int shown = 0;
    // The list also holds rows for other buildings; they are switched off, not left out, so the
    // size of the list does not tell how many are shown.
    for (const auto& ref : run.upgrades().panels) {
        const bool active = ref->object().activeSelf();
        EXPECT_EQ(active, ref->numberOfBuilding == 2) << ref->index;
        shown += active;
    }
    EXPECT_EQ(shown, 10);
    EXPECT_FALSE(run.upgrades().emptyList->activeSelf());
    run.upgrades().ExitButtonPressed();
    run.h.StepSeconds(0.3f);

    // Every manager of building 1 hired but the Bar's own: its hire empties the list.
    run.gm().numberOfBuilding = 1;
    run.gm().TurnSlotPanel(1);
    // Starting at 1 leaves offer 0, the Bar's own manager, as the last one to hire. The others are
    // entered straight in the record before the opening, so they get no visible row.
    for (int i = 1; i < run.catalogue().numberOfManagers(); ++i) {
        if (run.catalogue().GetDataForManager(i).numberOfBuilding == 1) run.record().BoughtManager(i);
    }
    run.record().gold = 1000;
    run.Open("Managers");
    EXPECT_EQ(run.managers().visibleRows(), 1);
    EXPECT_FALSE(run.managers().emptyList->activeSelf());
    ASSERT_TRUE(run.managerRow(0)->buyByGoldButton->Press());
    EXPECT_EQ(run.managers().visibleRows(), 1) << "the hired row stays until the next opening";
    EXPECT_FALSE(run.managers().emptyList->activeSelf());
    // The message is already filled in while its object is still hidden.
    EXPECT_EQ(run.managers().emptyListText->text(), "Every manager of this building is hired");

    run.managers().ExitButtonPressed();
    run.h.StepSeconds(0.3f);
    run.Open("Managers");
    EXPECT_EQ(run.managers().visibleRows(), 0);
    EXPECT_TRUE(run.managers().emptyList->activeSelf());
}

TEST(ListPopups, ClosingHidesDestroysTheRowsPlaysTheClickAndHandsTheScreenBack) {
    PopupsRun run;
    run.Open("Managers");
    ASSERT_FALSE(run.managers().panels.empty());
    // This reference does not keep the row alive: it tests false once the row is destroyed, which
    // is what the check after the closing relies on.
    engine::Ref<ListPopupRow> first = run.managers().panels.front();
    auto* click = run.h.Find("ClickSound")->GetComponent<engine::AudioSource>();
    const int clicks = click->playCount();
    auto* screen = run.gm().mainCanvas->GetComponent<engine::FadeGroup>();
    // Switched off by hand, so that finding it on afterwards proves that the closing set it.
    screen->interactable = false;

    ASSERT_TRUE(run.h.Press("Popups/ManagersPopup/Panel/Close"));
    // The list is emptied within the press itself, while the row objects are checked only after
    // some frames have run.
    EXPECT_TRUE(run.managers().panels.empty());
    EXPECT_EQ(click->playCount(), clicks + 1);
    EXPECT_TRUE(screen->interactable);
    EXPECT_TRUE(screen->blocksRaycasts);
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(first) << "the rows are destroyed";
    EXPECT_FALSE(run.managers().GetStatus());
}

TEST(ListPopups, ANewLanguageReachesTheOpenPopupAndItsRows) {
    PopupsRun run;
    // Enough cash for the Bar's manager, since a shortage would put the missing amount on the
    // button in place of the word checked here.
    run.record().cash = 1e6f;
    run.Open("Managers");
    ASSERT_EQ(run.managerRow(0)->buyButton_text->text(), "Hire");
    run.gm().optionsPopup->SelectLanguagePressed(1);  // German
    // No frame runs after the language is chosen, so the open popup and its rows have to be
    // updated within that call, the hidden empty-list message included.
    EXPECT_EQ(run.managers().title->text(), "Manager");
    EXPECT_EQ(run.managerRow(0)->buyButton_text->text(), "Einstellen");
    EXPECT_EQ(run.managerRow(0)->descriptionText->text(), "Automatisiert: Bar");
    EXPECT_EQ(run.managers().emptyListText->text(), "Alle Manager dieses Gebäudes sind eingestellt");
}

TEST(ListPopups, TheFirstOpeningsStartTheirTutorialStagesOnceAcrossRestarts) {
    // The template has to be a writable array, because mkdtemp replaces the X characters in place;
    // the path is read from it afterwards.
    char pattern[] = "/tmp/storeys-list-popups-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    {
        // The inner block ends this game before the next one starts on the same directory, which
        // is what makes it a restart.
        PopupsRun run({.dataDir = dir});
        const std::size_t before = TutorialManager::playedSteps().size();  // the welcome's own stage
        run.Open("Managers");
        run.managers().ExitButtonPressed();
        run.h.StepSeconds(0.3f);
        run.Open("Managers");
        run.managers().ExitButtonPressed();
        run.h.StepSeconds(0.3f);
        run.Open("Upgrades");
        const auto& steps = TutorialManager::playedSteps();
        // Only the steps added since the count was taken are compared: with one step before and
        // three now, the last two. The second opening of the managers popup must add none.
        EXPECT_EQ(std::vector<int>(steps.begin() + static_cast<std::ptrdiff_t>(before), steps.end()),
                  (std::vector<int>{ManagersPopup::kTutorialStep, UpgreadePopup::kTutorialStep}));
    }
    {
        PopupsRun run({.dataDir = dir});
        // Counted again, because starting the second game may itself have changed the list of
        // played steps.
        const std::size_t before = TutorialManager::playedSteps().size();
        run.Open("Managers");
        run.managers().ExitButtonPressed();
        run.h.StepSeconds(0.3f);
        run.Open("Upgrades");
        EXPECT_EQ(TutorialManager::playedSteps().size(), before);
    }
    // Removed once both games are gone, so neither still has its data directory in use.
    std::filesystem::remove_all(dir);
}

}  // namespace
