// The floor row's redraw in the real main scene: the top level, the upgrade button and
// arrow in both upgrade systems, profit and progress for short cycles, the hints, the
// speed-up effect and sound, and a row whose template has no interiors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/string_lookup.h"
#include "persistence/settings_game.h"
#include "platform/log.h"
#include "scenes/builders.h"
#include "tests/floors/test_rows_run.h"
#include "text/number_formatter.h"

namespace {

// Counts lines rather than occurrences: a line that holds the fragment twice adds one. The count
// is what lets a test tell a message logged once from one repeated on each redraw.
int LinesContaining(const engine::LogCapture& log, const std::string& fragment) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](const engine::LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace

TEST(RowTopLevel, ShowsDashesAndNoArrowWhileProfitAndTimerKeepMoving) {
    RowRun run;
    // Five seconds leaves the cycle unfinished throughout the test: the 91 frames run below take
    // about 1.5 s, so the bar can only grow and does not start over.
    run.SetCycle(0, 5);
    Slot& bar = run.floor(0);
    SlotPanel& row = run.row(0);
    bar.level = bar.maxLevel();
    run.record().cash = 1e30f;  // everything, interior pieces included, would be affordable
    ASSERT_TRUE(row.iconImage->Press());
    // Cleared before the first redraw at the top level, so the single line counted below comes
    // from that redraw.
    run.h.log().Clear();
    run.Frames(1);

    EXPECT_EQ(row.upgreadeCostText->text(), "---");
    EXPECT_EQ(row.upgradeArrow->alpha, 0.0f);
    EXPECT_EQ(row.profitText->text(), NumberFormatter::ToString(bar.profit(), true, true, true));
    const std::string timeBefore = row.timeText->text();
    const float fillBefore = row.progressBarFill->fillAmount;
    const int linesBefore = LinesContaining(run.h.log(), "maximum level");
    EXPECT_EQ(linesBefore, 1);

    // The booster changes the profit in the middle of the cycle, so the second comparison fails if
    // the row stops redrawing its profit once the level can no longer rise.
    run.StartBooster();
    run.Frames(90);
    EXPECT_NE(row.timeText->text(), timeBefore);
    EXPECT_GT(row.progressBarFill->fillAmount, fillBefore);
    EXPECT_EQ(row.profitText->text(), NumberFormatter::ToString(bar.profit(), true, true, true));
    EXPECT_EQ(row.upgreadeCostText->text(), "---");
    EXPECT_EQ(row.upgradeArrow->alpha, 0.0f);
    // Logged once when the floor got there, not on every redraw.
    EXPECT_EQ(LinesContaining(run.h.log(), "maximum level"), 1);
}

TEST(RowSimpleSystem, CashEqualToTheCostEnablesTheButtonAndLightsTheArrow) {
    struct Case {
        int level;
        int option;  // the global bulk option
    };
    // The option is an index into the bulk sizes, not a number of levels: index 2 stands for ten
    // levels, so the second case prices levels 2 to 11. Each case gets a fresh run, so no cash or
    // level carries over.
    for (const Case c : {Case{1, 0}, Case{1, 2}, Case{60, 0}}) {
        RowRun run;
        run.gm().upgradeEachFloorPopup->typeOfUpgradeSystem = TypeOfUpgradeSystem::SIMPLE;
        run.gm().bulkLevelUpIndex = c.option;
        Slot& bar = run.floor(0);
        SlotPanel& row = run.row(0);
        bar.level = c.level;
        const float cost = PriceOfLevels(bar, Constant::BULK_UPGRADE_LEVELS[static_cast<std::size_t>(c.option)]);

        run.record().cash = cost;
        run.Frames(1);
        EXPECT_TRUE(row.upgreadeButton->interactable) << c.level << " x" << c.option;
        EXPECT_EQ(row.upgradeArrow->alpha, 1.0f) << c.level << " x" << c.option;
        // Decimals only below 100.
        EXPECT_EQ(row.upgreadeCostText->text(), NumberFormatter::ToString(cost, cost < 100, true, false));

        // One unit short must close both the button and the arrow. Keep the costs of new cases
        // below 16,777,216: above that a float can no longer hold every whole number, and the
        // subtraction could round back to the cost.
        run.record().cash = cost - 1;
        run.Frames(1);
        EXPECT_FALSE(row.upgreadeButton->interactable) << c.level << " x" << c.option;
        EXPECT_EQ(row.upgradeArrow->alpha, 0.0f) << c.level << " x" << c.option;
    }
}

// Pricing a purchase also stores its level count and cost on the floor, and the purchase then uses
// what was stored. A redraw prices levels too, so it has to put the stored values back, as
// PriceOfLevels does.
TEST(RowRedraw, ShowingAPriceLeavesWhatTheFloorsNextPurchaseBuys) {
    for (const auto system : {TypeOfUpgradeSystem::ADVANCED, TypeOfUpgradeSystem::SIMPLE}) {
        RowRun run;
        run.gm().upgradeEachFloorPopup->typeOfUpgradeSystem = system;
        Slot& bar = run.floor(0);
        run.record().cash = 1e12f;
        bar.UpgreadeXLevelsCost(10);  // a caller prices ten levels, the row shows x1
        run.Frames(2);
        // Level 1 plus the ten levels priced by the caller gives 11. Had the redraw left its own
        // x1 price behind, the floor would stop at level 2.
        ASSERT_TRUE(bar.UpgreadeToLastCalculateLevel());
        EXPECT_EQ(bar.level, 11) << static_cast<int>(system);
    }
}

TEST(RowSimpleSystem, TheUpgradeButtonBuysTheGlobalOptionItShows) {
    RowRun run;
    run.gm().upgradeEachFloorPopup->typeOfUpgradeSystem = TypeOfUpgradeSystem::SIMPLE;
    run.gm().bulkLevelUpIndex = 1;  // x5
    Slot& bar = run.floor(0);
    const float cost = PriceOfLevels(bar, 5);
    run.record().cash = cost;
    // The frame lets the row see the new cash and enable its button; the press that follows is
    // refused on a disabled one.
    run.Frames(1);
    ASSERT_EQ(run.row(0).upgreadeCostText->text(), NumberFormatter::ToString(cost, cost < 100, true, false));
    ASSERT_TRUE(run.row(0).upgreadeButton->Press());
    // From level 1, the x5 option leads to level 6 and uses up the cash, which was set to the
    // price of exactly those five levels.
    EXPECT_EQ(bar.level, 6);
    EXPECT_FLOAT_EQ(run.record().cash, 0);
}

TEST(RowAdvancedSystem, AnInteriorPieceLightsTheArrowOnlyAboveItsMilestoneLevel) {
    RowRun run;
    Slot& bar = run.floor(0);
    SlotPanel& row = run.row(0);
    // In this system the bulk size belongs to the floor, not to the game manager. The larger size
    // keeps the upgrade unaffordable, so that the interior piece is the one thing left that can
    // light the arrow.
    bar.bulkLevelUpIndex = 2;  // x10, dearer than the first piece
    const int milestone = bar.GetMilestoneLevelTarget(0);
    const float price = run.piece(0, 0).price;
    bar.level = milestone;
    ASSERT_GT(PriceOfLevels(bar, 10), price) << "the test needs the upgrade out of reach";

    // The arrow needs a level strictly above the milestone, although the piece's own marker
    // already opens at the milestone. With the milestone at 10, the arrow stays dark at level 10
    // and lights at 11 with the same cash.
    run.record().cash = price;
    run.Frames(1);
    EXPECT_EQ(row.upgradeArrow->alpha, 0.0f) << "at the milestone's level itself";
    EXPECT_EQ(row.upgreadeCostText->text(), std::to_string(milestone));
    EXPECT_TRUE(row.upgreadeButton->interactable);  // it only opens the popup

    bar.UpdateLevelBy(1);
    // The upgrade is priced again because its cost depends on the level; the guard has to hold at
    // the new level as well for the arrow to prove anything about the piece.
    ASSERT_GT(PriceOfLevels(bar, 10), price);
    run.Frames(1);
    EXPECT_EQ(row.upgradeArrow->alpha, 1.0f) << "one level above";

    run.record().cash = price * 0.99f;
    run.Frames(1);
    EXPECT_EQ(row.upgradeArrow->alpha, 0.0f) << "the price is no longer covered";
}

TEST(RowProfit, AManagedFloorShowsIncomePerSecondOnlyForCyclesShorterThanAQuarterSecond) {
    struct Case {
        float cycle;
        bool perSecond;
    };
    // The two cycles lie on either side of 0.25 s. At 0.2 s the row shows five times the unit
    // profit as a rate and holds the bar full; at 0.3 s it shows the profit of one unit and the
    // bar moves.
    for (const Case c : {Case{0.2f, true}, Case{0.3f, false}}) {
        RowRun run;
        run.SetCycle(0, c.cycle);
        run.HireManager(0);
        Slot& bar = run.floor(0);
        SlotPanel& row = run.row(0);
        run.Frames(3);
        const float firstFill = row.progressBarFill->fillAmount;
        // Seven frames in all take about 0.12 s, well inside the 0.3 s cycle, so the bar has moved
        // on from the first reading without reaching its end.
        run.Frames(4);
        if (c.perSecond) {
            EXPECT_EQ(row.profitText->text(),
                      NumberFormatter::ToString(bar.profit() / bar.timeToProduce(), false, true, false) + " /s");
            EXPECT_EQ(firstFill, 1.0f);
            EXPECT_EQ(row.progressBarFill->fillAmount, 1.0f);
        } else {
            EXPECT_EQ(row.profitText->text(), NumberFormatter::ToString(bar.profit(), true, true, true));
            EXPECT_NE(row.progressBarFill->fillAmount, firstFill) << "the bar follows the cycle";
            EXPECT_LT(row.progressBarFill->fillAmount, 1.0f);
        }
    }
}

TEST(RowProfit, CashPerSecondBelowSixteenHundredthsKeepsTheBarWhereItWas) {
    struct Case {
        float cycle;
        bool barMoves;
    };
    for (const Case c : {Case{0.1f, false}, Case{0.5f, true}}) {
        RowRun run;
        run.SetCycle(0, c.cycle);
        // With this switch on, both cycles show a rate in the dollar form, whatever their length.
        // What still depends on the length is whether the redraw touches the bar.
        run.floor(0).SetShouldShowCashPerSecond(true);
        run.HireManager(0);
        Slot& bar = run.floor(0);
        SlotPanel& row = run.row(0);
        run.Frames(2);
        // An arbitrary fill planted by hand: finding exactly this value after five more frames
        // means that nothing wrote to the bar, while any other value means the redraw did.
        row.progressBarFill->fillAmount = 0.37f;
        run.Frames(5);
        EXPECT_EQ(row.profitText->text(),
                  "$" + NumberFormatter::ToString(bar.profit() / bar.timeToProduce(), true, false, true) + "/s")
            << c.cycle;
        if (c.barMoves) EXPECT_NE(row.progressBarFill->fillAmount, 0.37f) << c.cycle;
        else EXPECT_EQ(row.progressBarFill->fillAmount, 0.37f) << c.cycle;
    }
}

TEST(RowHints, FollowProductionManagerAndBooster) {
    RowRun run;
    SlotPanel& row = run.row(0);
    run.Frames(1);
    EXPECT_TRUE(row.tapToGainMoney->GetBool("isShowing")) << "idle and no manager: invite a tap";
    EXPECT_EQ(row.tapToSpeedUpDialog->color->a, 0.0f);
    EXPECT_EQ(row.adBoosterImage->alpha, 0.0f);

    ASSERT_TRUE(row.iconImage->Press());
    run.Frames(1);
    EXPECT_FALSE(row.tapToGainMoney->GetBool("isShowing")) << "producing";

    // The manager is hired while the tapped cycle is still the floor's state, so the row passes
    // from the invitation to start production to the one to speed it up.
    run.HireManager(0);
    run.StartBooster();
    run.Frames(2);
    EXPECT_EQ(row.tapToSpeedUpDialog->color->a, 1.0f) << "a manager works: invite taps to speed up";
    EXPECT_EQ(row.tapToSpeedUpText->alpha, 1.0f) << "the words come with their bubble";
    EXPECT_EQ(row.tapToSpeedUpText->object().GetComponentInChildren<engine::Label>(true)->text(),
              StringLookup::Lookup("Slot_TapToSpeedUp"));
    EXPECT_EQ(row.adBoosterImage->alpha, 1.0f);
}

TEST(RowSpeedUp, ATapOnAProducingFloorPlaysTheEffectAndTheSoundWhenSoundIsOn) {
    for (const bool sound : {true, false}) {
        RowRun run;
        SettingsGame::instance()->isSound = sound;
        SlotPanel& row = run.row(0);
        auto* audio = row.speedUpEffect->object().GetComponent<engine::AudioSource>();
        ASSERT_NE(audio, nullptr);

        // The same button has two meanings: on an idle floor a press starts the cycle, and on a
        // producing one it speeds the cycle up. The first press must therefore leave the effect's
        // count at zero. The sound setting silences the audio but not the effect.
        ASSERT_TRUE(row.iconImage->Press());  // starts the cycle: no effect yet
        EXPECT_EQ(row.speedUpEffect->playCount(), 0);
        run.Frames(1);
        ASSERT_TRUE(row.iconImage->Press());
        EXPECT_EQ(row.speedUpEffect->playCount(), 1) << sound;
        EXPECT_EQ(audio->playCount(), sound ? 1 : 0);
    }
}

TEST(RowBinding, AMadeRowStartsAHiredManagerAndClearsAStaleCycle) {
    RowRun run;
    Slot& bar = run.floor(0);
    // Each rebuild replaces the panel object, so the test keeps a pointer and fetches it again
    // after every call; the pointer from before a rebuild must not be used.
    auto rebuild = [&run] {
        run.gm().DestroySlotPanels();
        run.gm().CreateSlotPanels();
        run.Frames(1);
    };

    bar.isProducing = true;  // as a save made mid-cycle leaves it, with no timer running
    rebuild();
    SlotPanel* row = &run.row(0);
    // Binding clears the flag because no timer exists to end that cycle; left set, the floor would
    // count as producing with nothing to finish it.
    EXPECT_FALSE(bar.isProducing);
    EXPECT_FALSE(row->managerIcon->object().activeSelf());
    EXPECT_EQ(row->iconImage->object().GetComponent<engine::Image>()->sprite, bar.image());
    EXPECT_EQ(row->floorImage->color, bar.floorColor());
    EXPECT_EQ(row->nameText->text(), StringLookup::Lookup("BAR"));
    EXPECT_EQ(row->numberOfBuilding, 1);

    run.HireManager(0);
    // The manager stays hired but is no longer working, which is the state the new row has to
    // repair: it sets the manager to work, and production follows within two frames.
    bar.ManagerStopWorking();
    rebuild();
    row = &run.row(0);
    EXPECT_TRUE(row->managerIcon->object().activeSelf());
    EXPECT_TRUE(bar.managerIsWorking());
    run.Frames(2);
    EXPECT_TRUE(bar.isProducing);
}

TEST(RowBinding, ARowThatFailsToBindIsNotShownAndTheErrorNamesTheFloor) {
    RowRun run;
    run.floor(15).SetUnlocked();
    // A copy of the original factory is taken before the member is replaced, and the lambda keeps
    // its own copy. Calling through the member instead would make the replacement call itself
    // without end.
    auto made = run.gm().slotPanelTemplate;
    run.gm().slotPanelTemplate = [made](engine::Object* parent) {
        engine::Object* row = made(parent);
        row->GetComponent<SlotPanel>()->interiors.clear();
        return row;
    };
    run.gm().DestroySlotPanels();
    run.h.log().Clear();
    run.gm().CreateSlotPanels();
    run.Frames(2);
    EXPECT_TRUE(run.h.log().Contains("Interiors is equal null (floor Office_2)", engine::LogLevel::Error));
    EXPECT_TRUE(run.h.log().Contains("row of floor 15 (Office_2) could not be made", engine::LogLevel::Error));
    EXPECT_FALSE(run.gm().panels[15].isFloorRow());
    // Building 1's tower shows no row of another building's floor.
    std::vector<SlotPanel*> rows;
    // The replaced template serves every floor, so floor 0's row fails to bind as well and the
    // list must be completely empty, not just free of floor 15.
    run.gm().scrollViewContent->GetComponentsInChildren(rows, false);
    EXPECT_TRUE(rows.empty());
}

TEST(RowBinding, ATemplateWithoutInteriorsLeavesTheRowUnbound) {
    RowRun run;
    // The row is built directly, outside the game manager, so that Initialize can be called by
    // hand and the half-made row stays available for the calls below.
    engine::Object* made = scenes::BuildSlotPanelRow(run.gm().scrollViewContent.get());
    auto* row = made->GetComponent<SlotPanel>();
    row->interiors.clear();
    run.h.log().Clear();

    row->Initialize(run.floor(0));
    EXPECT_TRUE(run.h.log().Contains("Interiors is equal null (floor Bar)", engine::LogLevel::Error));
    EXPECT_FALSE(row->bound());
    EXPECT_FALSE(row->interior);
    // The main-screen refresh still calls it every frame.
    row->Refresh();
    row->RefreshLanguage();
    row->UpgradeButton_OnPressed();
    run.Frames(1);
    made->Destroy();
    run.Frames(1);
}

TEST(RowPayout, AUnitPaidFloatsItsPayoutUpWithTheCoinSoundAndFades) {
    RowRun run;
    SlotPanel& row = run.row(0);
    EXPECT_EQ(row.payoutTag->alpha, 0.0f) << "nothing before the first unit";
    ASSERT_TRUE(row.iconImage->Press());
    // Long enough for the first unit to be paid, short enough for its tag to be still visible.
    // With no manager the floor stops after that unit, hence one ring of the coin; 1.5 s later the
    // tag is gone.
    run.h.StepSeconds(1.2f);
    EXPECT_EQ(row.payoutText->text(), "+" + NumberFormatter::ToString(run.floor(0).profit(), true, true, false));
    EXPECT_GT(row.payoutTag->alpha, 0.0f);
    EXPECT_EQ(row.coinSound->playCount(), 1) << "a tapped floor's payout rings once";
    // Siblings are drawn in order, so being the last child puts the tag on top of the others.
    EXPECT_EQ(row.payoutTag->object().parent()->child(row.payoutTag->object().parent()->childCount() - 1),
              &row.payoutTag->object())
        << "drawn over the interior";
    run.h.StepSeconds(1.5f);
    EXPECT_EQ(row.payoutTag->alpha, 0.0f) << "faded";
}

// On a managed floor the payouts float up while the speed-up bubble shows: never over its words.
TEST(RowPayout, FloatsClearOfTheSpeedUpBubble) {
    RowRun run;
    run.HireManager(0);
    run.Frames(2);
    SlotPanel& row = run.row(0);
    ASSERT_EQ(row.tapToSpeedUpDialog->color->a, 1.0f);
    // The bubble is measured once, before the loop, while the tag is measured on each frame
    // because it travels.
    const engine::Rect bubble = engine::WorldRectOf(row.tapToSpeedUpDialog->object());
    int shown = 0;
    // Runs for at most 240 frames, or 4 s, and stops as soon as the bubble disappears. Frames
    // without a visible tag are skipped, so the count after the loop is needed to show that at
    // least one real comparison took place.
    for (int frame = 0; frame < 240 && row.tapToSpeedUpDialog->color->a > 0; ++frame) {
        run.Frames(1);
        if (row.payoutTag->alpha <= 0) continue;
        ++shown;
        const engine::Rect tag = engine::WorldRectOf(row.payoutTag->object());
        // The comparisons are strict, so rectangles that merely share an edge do not overlap: a
        // tag starting at x 100 is clear of a bubble ending at 100.
        const bool overlaps = tag.x < bubble.x + bubble.w && bubble.x < tag.x + tag.w && tag.y < bubble.y + bubble.h &&
                              bubble.y < tag.y + tag.h;
        ASSERT_FALSE(overlaps) << "frame " << frame;
    }
    EXPECT_GT(shown, 0) << "the manager paid no unit while the bubble showed";
}

// The speed-up bubble hides no milestone marker of any floor kind, a marker's bob included.
TEST(RowSpeedUpHint, CoversNoMilestoneMarkerOfAnyFloor) {
    RowRun run;
    // Floor 0 is open from the start; the other nine have to be unlocked before the rebuild, since
    // the rows are made from the floors' state at that moment.
    for (int f = 1; f < 10; ++f) run.floor(f).SetUnlocked();
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();
    run.Frames(2);
    constexpr float kBob = 8;
    for (int f = 0; f < 10; ++f) {
        SlotPanel& row = run.row(f);
        const engine::Rect bubble = engine::WorldRectOf(row.tapToSpeedUpDialog->object());
        const auto& pieces = row.interior->interiorObjects;
        ASSERT_FALSE(pieces.empty()) << f;
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            engine::Rect tag = engine::WorldRectOf(pieces[p]->interiorElementUI->object());
            // Stretches the marker by the bob on its low-y side and keeps the far edge where it
            // was: y 100 with height 40 becomes y 92 with height 48, still ending at 140.
            tag = {tag.x, tag.y - kBob, tag.w, tag.h + kBob};
            const bool overlaps = tag.x < bubble.x + bubble.w && bubble.x < tag.x + tag.w &&
                                  tag.y < bubble.y + bubble.h && bubble.y < tag.y + tag.h;
            EXPECT_FALSE(overlaps) << run.floor(f).name() << " piece " << p;
        }
    }
}

TEST(RowSpeedUpHint, ShowsOnAManagedFloorUntilItIsTappedOrHasStoodAFewSeconds) {
    for (const bool tap : {false, true}) {
        RowRun run;
        run.HireManager(0);
        run.Frames(2);
        SlotPanel& row = run.row(0);
        ASSERT_EQ(row.tapToSpeedUpDialog->color->a, 1.0f) << tap;
        // Both ways of dismissing the hint are tried: one tap, or 7 s without any. The further 3 s
        // catch a hint that comes back with a later cycle.
        if (tap) {
            ASSERT_TRUE(row.iconImage->Press());
            run.Frames(2);
        } else {
            run.h.StepSeconds(7);
        }
        EXPECT_EQ(row.tapToSpeedUpDialog->color->a, 0.0f) << (tap ? "tapped once" : "stood long enough");
        run.h.StepSeconds(3);
        EXPECT_EQ(row.tapToSpeedUpDialog->color->a, 0.0f) << "gone for good";
    }
}

// A running cycle moves its row's bar and time without a main-screen refresh; its end
// brings the cash, the unit count and the tap hint on screen.
TEST(RowCycle, MovesOnItsOwnAndItsEndIsShown) {
    RowRun run;
    run.SetCycle(0, 3);
    SlotPanel& row = run.row(0);
    ASSERT_TRUE(row.iconImage->Press());
    run.Frames(2);
    EXPECT_FALSE(row.tapToGainMoney->GetBool("isShowing")) << "producing";
    const int refreshes = run.gm().refreshesDone;
    const std::string timeBefore = row.timeText->text();
    const float fillBefore = row.progressBarFill->fillAmount;
    // With the two frames above this makes 72, or 1.2 s of the 3 s cycle. An unchanged refresh
    // count proves that the row moved its bar and time by itself.
    run.Frames(70);
    EXPECT_EQ(run.gm().refreshesDone, refreshes) << "nothing but the row changed";
    EXPECT_NE(row.timeText->text(), timeBefore);
    EXPECT_GT(row.progressBarFill->fillAmount, fillBefore);

    const float cashBefore = run.record().cash;
    // Brings the total to 192 frames, or 3.2 s, just past the end of the cycle. No manager
    // restarts it, so the counter shows exactly one unit.
    run.Frames(120);
    ASSERT_FALSE(run.floor(0).isProducing);
    ASSERT_GT(run.record().cash, cashBefore);
    EXPECT_EQ(run.gm().cashText->text(), NumberFormatter::ToString(run.record().cash, true, true, true));
    EXPECT_EQ(row.counter->text(), StringLookup::Lookup("SlotPanel_counterText") + " 1");
    EXPECT_EQ(row.timeText->text(), "00:00:03") << "idle again: the length of a cycle";
    EXPECT_EQ(row.progressBarFill->fillAmount, 0.0f);
    EXPECT_TRUE(row.tapToGainMoney->GetBool("isShowing"));
}

// An idle floor's time pill says how long a cycle takes, never a count standing at zero.
TEST(RowCycle, AnIdleFloorShowsHowLongItsCycleTakes) {
    RowRun run;
    struct Case {
        float seconds;
        const char* text;
    };
    // From one second up the time is in whole seconds: 3725.4 is 3600 + 120 + 5 and shows as
    // 01:02:05. Below that it has two decimals, so 0.134 becomes 0.13 s. The last two cases would
    // round to 1.00 s and take the clock form instead.
    for (const Case& c : std::initializer_list<Case>{
             {1, "00:00:01"}, {3725.4f, "01:02:05"}, {0.25f, "0.25 s"}, {0.134f, "0.13 s"}, {0.995f, "00:00:01"}, {0.9996f, "00:00:01"}}) {
        run.SetCycle(0, c.seconds);
        // Changing the catalogue record does not by itself redraw an idle row, so the refresh is
        // asked for explicitly.
        run.gm().UpdateUI();
        run.Frames(1);
        EXPECT_EQ(run.row(0).timeText->text(), c.text) << c.seconds;
    }
}
