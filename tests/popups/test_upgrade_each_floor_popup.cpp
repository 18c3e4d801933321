// The floor upgrade popup in the real main scene: first-opening hint, the preview texts, the
// MAX option, per-floor options kept across openings and restarts, both upgrade systems, the
// top level, and the unlock list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "floors/interior_element.h"
#include "floors/interior_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/culture.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "popups/item_of_list_elements_to_unlock.h"
#include "popups/tutorial_manager.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/flow/game_run.h"
#include "text/number_formatter.h"

namespace {

// Holds the opening tag alone, so each expected text adds its own "</color>" after the gain.
const std::string kGreen = "<color=#8FFF64>";

// A game past the welcome animation, so the main screen takes presses.
struct PopupRun : GameRun {
    // The options go on to GameRun unchanged, which lets a test name a data directory and later
    // start a second run on it.
    explicit PopupRun(engine::Harness::Options options = {}) : GameRun(options) { h.StepSeconds(3.5f); }

    UpgradeEachFloorPopup& popup() { return *gm().upgradeEachFloorPopup; }
    // The row is looked up through the game manager on each call, so it is still the right one
    // after a test destroys and recreates the panels.
    SlotPanel& row(int floor) { return *gm().panels[static_cast<std::size_t>(floor)].slotPanel; }
    Slot& floor(int index) { return record().GetSlot(index); }

    // The row's upgrade button, then the show animation. Rows share their object names,
    // so the button is pressed itself rather than found by its path.
    void Open(int floorIndex) {
        // A failed ASSERT in these void helpers returns from the helper and not from the test, so
        // the test body still runs on after the failure is recorded.
        ASSERT_TRUE(row(floorIndex).upgreadeButton->Press());
        h.StepSeconds(0.3f);
    }
    void Close() {
        ASSERT_TRUE(h.Press(popup().object().Find("Panel/CloseButton")->Path()));
        h.StepSeconds(0.3f);
    }
    // The tab number is the same number the floor stores in bulkLevelUpIndex: 1 asks for five
    // levels, 2 for ten and 3 for MAX.
    void Tab(int option) { ASSERT_TRUE(h.Press(popup().buttons[static_cast<std::size_t>(option)].buttonGO->object().Path())); }
    // Returns the result instead of asserting it, because a refused press is the expected outcome
    // in one test.
    bool PressUpgrade() { return h.Press(popup().upgradeButton->object().Path()); }

    std::string text(const engine::Ref<engine::Label>& label) { return label->text(); }
    std::string tabSprite(int option) {
        return popup().buttons[static_cast<std::size_t>(option)].buttonGO->object().GetComponent<engine::Image>()->sprite;
    }
    // The unlock list's items that are still in the scene.
    int liveItems() {
        // Children already marked for destruction can still hang under the list's content, so they
        // are skipped here rather than counted as items.
        int n = 0;
        for (const auto& child : popup().scrollViewContent->children()) n += child->destroyPending() ? 0 : 1;
        return n;
    }
};

// The price of the next `levels` levels, as the floor prices them.
float PriceOf(Slot& floor, int levels) {
    // Both fields are saved before the floor is asked and put back afterwards, so a test can price
    // any number of levels, even with the popup open, and leave the floor's chosen count and cost
    // as they were.
    const int keepLevels = floor.numberOfLevelToUpgreadeBy;
    const float keepCost = floor.costToUpgreadeByXLevels;
    const float price = floor.UpgreadeXLevelsCost(levels);
    floor.numberOfLevelToUpgreadeBy = keepLevels;
    floor.costToUpgreadeByXLevels = keepCost;
    return price;
}

}  // namespace

TEST(UpgradePopupOpening, TheFirstOpeningEverStartsTutorialStepTwoOnce) {
    PopupRun run;
    const auto stepTwos = [] {
        int n = 0;
        // Counts how often step 2 was played rather than whether it was, so a second start on a
        // later opening would show up as 2.
        for (int step : TutorialManager::playedSteps()) n += step == 2 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(stepTwos(), 0);
    run.Open(0);
    EXPECT_TRUE(run.popup().isVisible);
    EXPECT_TRUE(run.popup().object().GetComponent<engine::FadeGroup>()->fullyOpen());
    EXPECT_EQ(stepTwos(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UpgradeEachFloorPopup::kTutorialKey), 1);
    run.Close();
    EXPECT_FALSE(run.popup().isVisible);
    run.Open(0);
    EXPECT_EQ(stepTwos(), 1) << "later openings start nothing";
}

TEST(UpgradePopupTexts, LevelTwelveWithFiveLevelsShowsTheColouredGains) {
    PopupRun run;
    GameData::instance->slots[0].timeMultiplier = 0.99f;  // 0.01 s faster per level
    Slot& bar = run.floor(0);
    // The method takes a difference, not a target: the floor starts at level 1, and 1 + 11 gives
    // the 12 expected below.
    bar.UpdateLevelBy(11);
    // Set before the opening, so the popup has to pick the option up from the floor; no tab is
    // pressed in this test.
    bar.bulkLevelUpIndex = 1;
    // With no cash the five-level option still shows its gains and price, and just the button is
    // shut. MAX behaves differently and shows dashes.
    run.record().cash = 0;
    run.Open(0);

    EXPECT_EQ(run.text(run.popup().levelValue), "12" + kGreen + "+5</color>");
    EXPECT_EQ(run.text(run.popup().profitValue),
              StringLookup::Lookup("UpgradeEachFloor_Speed") + kGreen + " +0.05s</color>");
    // The money and the price are built from the floor's own calculations, so these checks cover
    // the format and the number of levels, not the formulas. The speed is a fixed text: 5 levels
    // at 0.01 s each make 0.05 s.
    EXPECT_EQ(run.text(run.popup().moneyValue),
              kGreen + "+" + NumberFormatter::ToString(bar.CashPerSecondForLevel(5), true, true, true) + "/s</color>");
    EXPECT_EQ(run.text(run.popup().costValue), NumberFormatter::ToString(PriceOf(bar, 5), true, true, true));
    EXPECT_EQ(run.text(run.popup().title), StringLookup::Lookup("UpgradeEachFloor_Title"));
    EXPECT_FALSE(run.text(run.popup().title).empty());
    EXPECT_EQ(run.tabSprite(1), "upgrade_tab_on");
    EXPECT_EQ(run.tabSprite(0), "upgrade_tab_off");
    EXPECT_FALSE(run.popup().upgradeButton->interactable) << "no cash for five levels";
}

TEST(UpgradePopupTexts, SpeedGainRoundsToTwoPlacesHalvesToEvenInShortestForm) {
    struct Case {
        float perLevel;
        int levels;
        const char* want;
    };
    // Both 0.125 and 0.375 are exact in binary, so they are true halves: 0.125 goes down to 0.12
    // and 0.375 up to 0.38, each ending in an even digit. Trailing zeros are dropped, so 0.005 x
    // 400 reads "2" and not "2.00".
    for (const auto& c : std::initializer_list<Case>{
             {0.01f, 5, "0.05"},     // 0.0499999... in single precision
             {0.05f, 10, "0.5"},
             {0.1f, 10, "1"},
             {0.125f, 1, "0.12"},    // an exact half goes to the even neighbour
             {0.375f, 1, "0.38"},
             {0.004f, 1, "0"},
             {0.005f, 400, "2"}}) {
        EXPECT_EQ(UpgradeEachFloorPopup::SpeedGainText(c.perLevel, c.levels), c.want) << c.perLevel << " x " << c.levels;
    }
    // The override outlives the call, so it is taken off again below. The check between them is an
    // EXPECT, which lets the reset run even when the text is wrong.
    engine::NumberCulture::SetOverride(engine::NumberCulture{".", ","});
    EXPECT_EQ(UpgradeEachFloorPopup::SpeedGainText(0.01f, 5), "0,05");
    engine::NumberCulture::SetOverride(std::nullopt);
}

TEST(UpgradePopupMax, TooLittleCashShowsPlusZeroAndDashesThenTheValuesOfOneLevel) {
    PopupRun run;
    Slot& bar = run.floor(0);
    run.record().cash = 0;
    run.Open(0);
    run.Tab(3);
    EXPECT_EQ(bar.bulkLevelUpIndex, 3);
    // A gain of zero carries no colour tag, unlike the "+1" further down.
    EXPECT_EQ(run.text(run.popup().levelValue), "1+0");
    for (const auto* value : {&run.popup().moneyValue, &run.popup().profitValue, &run.popup().costValue}) {
        EXPECT_EQ(run.text(*value), "-");
    }
    EXPECT_FALSE(run.popup().upgradeButton->interactable);
    // With no cash at all, the missing amount is the full price of one level. The figure is
    // written out, so a change to the first floor's prices or to the money format has to be
    // followed here.
    EXPECT_EQ(run.text(run.popup().upgradeButton_Text), "$4.28 more") << "the grey button says what one level needs";

    // A little above one level's price (and far below two), so the logarithm cannot round
    // the count down to 0.
    const float oneLevel = PriceOf(bar, 1);
    run.record().cash = oneLevel + 0.5f;
    // The popup stays open; one frame is enough for it to count the affordable levels again from
    // the new cash.
    run.h.Step();
    EXPECT_EQ(run.text(run.popup().levelValue), "1" + kGreen + "+1</color>");
    EXPECT_EQ(run.text(run.popup().costValue), NumberFormatter::ToString(oneLevel, true, true, true));
    EXPECT_EQ(run.text(run.popup().upgradeButton_Text), StringLookup::Lookup("UpgradeEachFloor_UpgradeButtonText"));
    ASSERT_TRUE(run.PressUpgrade());
    EXPECT_EQ(bar.level, 2);
    EXPECT_FLOAT_EQ(run.record().cash, 0.5f);
}

TEST(UpgradePopupOptions, EachFloorKeepsItsOwnOptionAcrossOpeningsAndRestarts) {
    // The process id keeps test processes that run side by side out of each other's save data.
    // Removing the directory first clears what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-upgrade-popup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        PopupRun run({.dataDir = dir});
        // The unlock is set on the record first and the rows are rebuilt after it, so the row that
        // Open(1) presses is made from an unlocked floor.
        run.floor(1).SetUnlocked();
        run.gm().DestroySlotPanels();
        run.gm().CreateSlotPanels();
        run.h.Step();
        run.Open(1);
        run.Tab(1);
        run.Close();

        run.Open(0);
        run.Tab(2);
        EXPECT_EQ(run.floor(0).bulkLevelUpIndex, 2);
        EXPECT_EQ(run.floor(1).bulkLevelUpIndex, 1) << "the other floor keeps its own option";
        run.Close();
        run.Open(0);
        for (int option = 0; option < 4; ++option) {
            EXPECT_EQ(run.tabSprite(option), option == 2 ? "upgrade_tab_on" : "upgrade_tab_off") << option;
        }
        // The second run reads what is on disk, so the record is saved here, before the scope ends
        // and takes the first run with it.
        run.record().OnSaveToDisk();
    }
    {
        PopupRun again({.dataDir = dir});
        again.Open(0);
        EXPECT_EQ(again.floor(0).bulkLevelUpIndex, 2);
        EXPECT_EQ(again.floor(1).bulkLevelUpIndex, 1);
        EXPECT_EQ(again.tabSprite(2), "upgrade_tab_on");
        // No tab is pressed in this run, so the "+10" can only come from the option saved for the
        // floor.
        EXPECT_EQ(again.text(again.popup().levelValue), "1" + kGreen + "+10</color>");
    }
    std::filesystem::remove_all(dir);
}

TEST(UpgradePopupUpgrade, PaysForTheChosenOptionAndBurstsOnlyWhenItUpgraded) {
    PopupRun run;
    Slot& bar = run.floor(0);
    run.Open(0);
    run.Tab(1);
    auto* sound = run.popup().upgradeButton->object().GetComponent<engine::AudioSource>();
    // Taken at level 1 and used for both attempts: one unit less must be refused, and exactly this
    // amount must be enough.
    const float fiveLevels = PriceOf(bar, 5);

    // Too little cash: the button does not take the press, and the action itself changes
    // nothing but still plays the sound.
    run.record().cash = fiveLevels - 1;
    run.h.Step();
    EXPECT_FALSE(run.PressUpgrade());
    // Calling the handler directly gets past the disabled button and tests its own cash check. The
    // sound count of 1 below belongs to this call, which also shows that the refused press played
    // nothing.
    run.popup().UpgradeButton_OnPressed();
    EXPECT_EQ(bar.level, 1);
    EXPECT_EQ(sound->playCount(), 1);
    EXPECT_EQ(run.popup().upgreadeButtonParticleSystem->playCount(), 0);

    run.record().cash = fiveLevels;
    run.h.Step();
    ASSERT_TRUE(run.PressUpgrade());
    EXPECT_EQ(bar.level, 6);
    EXPECT_FLOAT_EQ(run.record().cash, 0);
    EXPECT_EQ(sound->playCount(), 2);
    EXPECT_EQ(run.popup().upgreadeButtonParticleSystem->playCount(), 1);
    // Read before any further frame is stepped, so the purchase itself has to update the row. The
    // popup's level text is read after the next step.
    EXPECT_EQ(run.row(0).slotLevel, 6) << "the row is redrawn at once";
    EXPECT_FLOAT_EQ(bar.currentCostValue, PriceOf(bar, 5)) << "the next five levels are priced";
    run.h.Step();
    EXPECT_EQ(run.text(run.popup().levelValue), "6" + kGreen + "+5</color>");
}

TEST(UpgradePopupSimple, TheRowUpgradesByTheGlobalOptionInOneStep) {
    PopupRun run;
    run.popup().typeOfUpgradeSystem = TypeOfUpgradeSystem::SIMPLE;
    // This is the game manager's option, shared by the rows, and not the floor's field of the same
    // name, which must still be 0 at the end.
    run.gm().bulkLevelUpIndex = 1;
    Slot& bar = run.floor(0);
    run.record().cash = PriceOf(bar, 5);
    run.h.Step();  // the row prices the global option

    ASSERT_TRUE(run.row(0).upgreadeButton->Press());
    EXPECT_EQ(bar.level, 6);
    EXPECT_FLOAT_EQ(run.record().cash, 0);
    EXPECT_FALSE(run.popup().isVisible) << "the popup stays closed";
    EXPECT_EQ(run.row(0).upgradeEffect->playCount(), 1);
    // The sound comes from the popup's button even though the popup never opens, while the burst
    // comes from the row's own effect.
    EXPECT_EQ(run.popup().upgradeButton->object().GetComponent<engine::AudioSource>()->playCount(), 1);
    EXPECT_EQ(run.popup().upgreadeButtonParticleSystem->playCount(), 0);
    EXPECT_EQ(bar.bulkLevelUpIndex, 0) << "the floor's own option is not touched";
}

TEST(UpgradePopupTopLevel, ShowsDashesAndKeepsTheButtonShut) {
    PopupRun run;
    Slot& bar = run.floor(0);
    // Leaves the floor two levels below its top whatever that top is: with a top of 100 and a
    // start at 1, the call adds 97 and lands on 98.
    bar.UpdateLevelBy(bar.maxLevel() - 2 - bar.level);
    run.record().cash = 1e30f;
    run.Open(0);
    run.Tab(2);
    EXPECT_EQ(run.text(run.popup().levelValue), std::to_string(bar.level) + kGreen + "+2</color>")
        << "ten levels asked, two left";
    ASSERT_TRUE(run.PressUpgrade());
    ASSERT_EQ(bar.level, bar.maxLevel());

    run.h.Step();
    // Three dashes mark the top level; a single dash is what MAX shows when the cash does not
    // cover one level.
    for (const auto* value : {&run.popup().moneyValue, &run.popup().profitValue, &run.popup().costValue}) {
        EXPECT_EQ(run.text(*value), "---");
    }
    EXPECT_EQ(run.text(run.popup().levelValue), std::to_string(bar.maxLevel()));
    EXPECT_FALSE(run.popup().upgradeButton->interactable) << "whatever the cash";
    // MAX is tried as well, because it works out its level count from the cash, and here the cash
    // is practically unlimited.
    run.Tab(3);
    EXPECT_FALSE(run.popup().upgradeButton->interactable);
    const float cash = run.record().cash;
    // The handler is called past the shut button, and must itself neither raise the level nor take
    // cash.
    run.popup().UpgradeButton_OnPressed();
    EXPECT_EQ(bar.level, bar.maxLevel());
    EXPECT_FLOAT_EQ(run.record().cash, cash);
}

TEST(UpgradePopupUnlockList, ABoughtPieceStaysUnclickableThroughLaterRefreshes) {
    PopupRun run;
    Slot& bar = run.floor(0);
    // The floor starts at level 1, so adding the target minus one lands exactly on the target.
    bar.UpdateLevelBy(bar.GetMilestoneLevelTarget(0) - 1);  // the first piece's level, reached after the row was made
    run.record().cash = 0;
    run.Open(0);
    auto& items = run.popup().itemsOfListElementsToUnlock;
    ASSERT_FALSE(items.empty());
    // This reference and the one to the piece's item hold for the current opening. Hiding the
    // popup empties the list, so the item is fetched anew after the second Open.
    ItemOfListElementsToUnlock& first = *items[0];
    InteriorPiece& piece = *first.interiorElement;
    EXPECT_FALSE(first.mainButton->interactable) << "no cash yet";
    // An item whose level is reached shows its price, while the next one, still short of its
    // level, shows the level it needs.
    EXPECT_EQ(first.lockedPanel_LevelText->text(), NumberFormatter::ToString(piece.price, false, true, false));
    EXPECT_EQ(first.lockedPanel_ToUnlockText->text(), StringLookup::Lookup("to_buy_text"));
    EXPECT_EQ(items[1]->lockedPanel_LevelText->text(), std::to_string(bar.GetMilestoneLevelTarget(1)) + " lvl");
    EXPECT_FALSE(items[1]->mainButton->interactable);

    run.record().cash = piece.price;
    run.h.Step();
    ASSERT_TRUE(first.mainButton->Press()) << "exactly the price buys";
    EXPECT_FLOAT_EQ(run.record().cash, 0);
    // The purchase must reach both places that hold it: the floor's own record and the piece in
    // the interior.
    EXPECT_TRUE(bar.GetInformationsAboutObjectToUnlock(0));
    EXPECT_EQ(piece.status, InteriorElementStatus::BOUGHT);
    EXPECT_FLOAT_EQ(bar.milestoneProfitMultiplier, bar.GetMilestoneValue(0)) << "the milestone counts at once";
    EXPECT_EQ(first.availablePanel->alpha, 1);
    EXPECT_EQ(first.lockedPanel->alpha, 0);
    EXPECT_EQ(first.availablePanel_ValueText->text(), InteriorElement::MultiplierText(bar.GetMilestoneValue(0)));

    // Ample cash over several frames gives each refresh a reason to enable the button again, so
    // being bought has to outweigh being affordable.
    run.record().cash = 1e30f;
    for (int frame = 0; frame < 3; ++frame) {
        run.h.Step();
        EXPECT_FALSE(first.mainButton->IsInteractable()) << "frame " << frame;
    }
    EXPECT_FALSE(items[1]->mainButton->interactable) << "the next piece's level is not reached";

    // Opened again, the item is made bought from the start and offers nothing to buy.
    run.Close();
    run.Open(0);
    ItemOfListElementsToUnlock& again = *run.popup().itemsOfListElementsToUnlock[0];
    EXPECT_FALSE(again.mainButton->IsInteractable());
    EXPECT_EQ(again.availablePanel->alpha, 1);
    const float cash = run.record().cash;
    EXPECT_FALSE(again.mainButton->Press());
    EXPECT_FLOAT_EQ(run.record().cash, cash);
}

TEST(UpgradePopupUnlockList, AnAffordablePieceGlowsInHeldStepsOfItsPulse) {
    PopupRun run;
    Slot& bar = run.floor(0);
    bar.UpdateLevelBy(bar.GetMilestoneLevelTarget(0) - 1);
    run.Open(0);
    ItemOfListElementsToUnlock& first = *run.popup().itemsOfListElementsToUnlock[0];
    // The price is granted after the opening, so the open list has to notice it and start the
    // pulse within one frame.
    run.record().cash = first.interiorElement->price;
    run.h.Step();
    const engine::FadeGroup* glow = first.object().Find("LockedPanel/Glow")->GetComponent<engine::FadeGroup>();
    const engine::Animator& anim = *first.anim;
    ASSERT_EQ(anim.currentState(), "Pulse");

    // The smooth pulse: a quarter of the halo's strength, full at 0.6 s, a quarter again at 1.2 s.
    const auto smooth = [](float t) { return t <= 0.6f ? 0.25f + 1.25f * t : 1.0f - 1.25f * (t - 0.6f); };
    constexpr float kStep = 1.0f / 15;  // a new strength fifteen times a second
    float shown = glow->alpha, lowest = shown, highest = shown;
    bool changedLastFrame = false;
    for (int frame = 0; frame < 150; ++frame) {
        run.h.Step();
        const float t = anim.stateTime();
        // What it shows is what the pulse showed at most one step ago.
        EXPECT_LE(std::min(std::fabs(glow->alpha - smooth(t)), std::fabs(glow->alpha - smooth(t - kStep))),
                  1.25f * kStep + 1e-3f)
            << "frame " << frame << " at " << t << " s";
        const bool changed = glow->alpha != shown;
        // Changes on two frames in a row would mean the glow follows the smooth pulse. The check
        // relies on a frame being shorter than a step.
        EXPECT_FALSE(changed && changedLastFrame) << "held between steps; frame " << frame;
        changedLastFrame = changed;
        shown = glow->alpha;
        lowest = std::min(lowest, shown);
        highest = std::max(highest, shown);
    }
    // The steps land on both ends of the pulse: 0.6 s is nine steps and 1.2 s is eighteen, so the
    // full range from 0.25 to 1 is reached exactly.
    EXPECT_FLOAT_EQ(lowest, 0.25f);
    EXPECT_FLOAT_EQ(highest, 1.0f);

    run.record().cash = 0;
    run.h.Step();
    // The pulse never falls below 0.25, so 0 shows that the glow was switched off and not caught
    // at a low point.
    EXPECT_EQ(glow->alpha, 0) << "out at once when the cash no longer covers it";
}

TEST(UpgradePopupUnlockList, TheListIsEmptyBeforeEachShow) {
    PopupRun run;
    const std::size_t pieces = run.row(0).interior->interiorObjects.size();
    // With no pieces, the checks for an empty list would pass without proving anything.
    ASSERT_GT(pieces, 0u);
    run.Open(0);
    EXPECT_EQ(run.popup().itemsOfListElementsToUnlock.size(), pieces);
    run.Close();
    EXPECT_TRUE(run.popup().itemsOfListElementsToUnlock.empty()) << "emptied when the hide animation ends";
    EXPECT_EQ(run.liveItems(), 0);

    run.Open(0);
    EXPECT_EQ(run.liveItems(), static_cast<int>(pieces));

    // Opened again while the hide animation still runs: the cut-short hide never empties the
    // list, the opening does.
    ASSERT_TRUE(run.h.Press(run.popup().object().Find("Panel/CloseButton")->Path()));
    run.h.Step();
    run.popup().Show(run.floor(0), run.row(0).interior.get());
    // Longer than the 0.3 s the helpers wait, so a hide that was still running would have time to
    // finish and empty the new list.
    run.h.StepSeconds(0.5f);
    EXPECT_TRUE(run.popup().isVisible);
    EXPECT_TRUE(run.popup().object().GetComponent<engine::FadeGroup>()->fullyOpen());
    EXPECT_EQ(run.popup().itemsOfListElementsToUnlock.size(), pieces);
    // One item for each piece, not two: the items of the interrupted opening have to be gone or
    // marked for destruction.
    EXPECT_EQ(run.liveItems(), static_cast<int>(pieces));
}
