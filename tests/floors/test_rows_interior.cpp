// The interior on the floor row in the real main scene: a piece from silhouette to bought
// through its marker, the reveal, the milestone it releases, and prices fixed when the row
// is made.
#include <gtest/gtest.h>

#include <string>

#include "economy/string_lookup.h"
#include "platform/ui.h"
#include "popups/big_upgrade_floors_popup.h"
#include "tests/floors/test_rows_run.h"
#include "text/number_formatter.h"

namespace {

// Alpha is compared with exactly 1, so a marker still part-way through a fade counts as closed
// even if its button already accepts presses.
bool Clickable(const InteriorElementUI& marker) {
    return marker.panel->alpha == 1.0f && marker.panel->interactable && marker.panel->blocksRaycasts &&
           marker.actionButton->IsInteractable();
}

const engine::Color kSilhouette{0, 0, 0, 1};
const engine::Color kAsDrawn{1, 1, 1, 1};

}  // namespace

// Drives one piece through its three stages by writing the level and the cash straight into the
// record. A frame runs after each change because the marker's texts and state are brought up to
// date by the redraw, not by the write itself.
TEST(RowInterior, APieceGoesFromSilhouetteToBoughtThroughItsMarker) {
    RowRun run;
    Slot& bar = run.floor(0);
    SlotPanel& row = run.row(0);
    InteriorElement& stools = run.piece(0, 0);
    InteriorElementUI& marker = run.marker(0, 0);
    auto* image = stools.object().GetComponent<engine::Image>();
    engine::Object* glint = stools.object().Find("Glint");
    ASSERT_NE(glint, nullptr);
    // The price is the floor's profit at twice the milestone level: this piece's milestone is
    // level 10, so it costs what level 20 earns. The marker below has to show the same figure.
    const int milestone = bar.GetMilestoneLevelTarget(0);
    const float price = stools.price;
    ASSERT_EQ(price, bar.ProfitForLevel(2 * milestone));

    // Below the milestone: a silhouette with the level to reach, closed whatever the cash.
    run.record().cash = 1e30f;
    run.Frames(1);
    EXPECT_EQ(stools.status, InteriorElementStatus::NOT_AVAILABLE);
    EXPECT_EQ(image->color, kSilhouette);
    EXPECT_FALSE(glint->activeSelf());
    EXPECT_EQ(marker.firstTextInfo->text(), std::to_string(milestone) + " lvl");
    EXPECT_EQ(marker.secondTextInfo->text(), StringLookup::Lookup("to_unlock_text"));
    EXPECT_FALSE(Clickable(marker));

    // At the milestone: the price to buy, open once the cash covers it.
    bar.level = milestone;
    // One percent short, then exactly the price: the pair shows that the comparison includes
    // equality, and that reaching the milestone alone does not open the marker.
    run.record().cash = price * 0.99f;
    run.Frames(1);
    EXPECT_EQ(marker.firstTextInfo->text(), NumberFormatter::ToString(price, false, true, false));
    EXPECT_EQ(marker.secondTextInfo->text(), StringLookup::Lookup("to_buy_text"));
    EXPECT_FALSE(Clickable(marker));
    run.record().cash = price;
    run.Frames(1);
    EXPECT_TRUE(Clickable(marker));
    EXPECT_EQ(marker.anim->currentState(), "Available");
    // The cash going back under the price and over it again: the bobbing stops and starts.
    run.record().cash = price * 0.5f;
    run.Frames(2);
    EXPECT_FALSE(Clickable(marker));
    EXPECT_EQ(marker.anim->currentState(), "Idle");
    run.record().cash = price;
    run.Frames(2);
    EXPECT_TRUE(Clickable(marker));
    EXPECT_EQ(marker.anim->currentState(), "Available");
    const std::string profitBefore = row.profitText->text();

    // No frame runs between the press and the checks that follow, so the press itself must take
    // the cash, record the purchase, recolour the piece and close the button. The cash was set to
    // exactly the price, which is why it can be compared with zero without a tolerance.
    ASSERT_TRUE(marker.actionButton->Press());
    EXPECT_EQ(run.record().cash, 0.0f);
    EXPECT_EQ(stools.status, InteriorElementStatus::BOUGHT);
    EXPECT_TRUE(bar.GetInformationsAboutObjectToUnlock(0));
    EXPECT_EQ(image->color, kAsDrawn);
    EXPECT_TRUE(glint->activeSelf());
    EXPECT_FALSE(marker.actionButton->interactable);
    EXPECT_TRUE(run.h.log().Contains("ActionButtonCall"));

    // The milestone counts at once and shows on the next refresh; the marker goes away.
    EXPECT_EQ(bar.milestoneProfitMultiplier, bar.GetMilestoneValue(0));
    run.Frames(1);
    EXPECT_EQ(row.profitText->text(), NumberFormatter::ToString(bar.profit(), true, true, true));
    EXPECT_NE(row.profitText->text(), profitBefore);
    EXPECT_FALSE(marker.isActive);
    EXPECT_EQ(marker.panel->alpha, 0.0f);
}

TEST(RowInterior, TheRevealNamesThePieceThenShowsItsMultiplier) {
    RowRun run;
    Slot& bar = run.floor(0);
    // The press succeeds only on an open marker, so the level, the cash and one frame of redraw
    // all have to come before it.
    bar.level = bar.GetMilestoneLevelTarget(0);
    run.record().cash = run.piece(0, 0).price;
    run.Frames(1);
    ASSERT_TRUE(run.marker(0, 0).actionButton->Press());

    auto* reveal = BigUpgradeFloorsForAnimationPopup::instance;
    ASSERT_NE(reveal, nullptr);
    // The piece's object name doubles as the key of its displayed name, so renaming the object
    // without changing the string table would break the reveal's text.
    const std::string key = run.piece(0, 0).object().name();
    EXPECT_EQ(reveal->nameToShow, key);
    EXPECT_EQ(reveal->iconToShow, run.piece(0, 0).object().GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(reveal->uiText->text(), StringLookup::Lookup(key));
    EXPECT_EQ(reveal->icon->sprite, reveal->iconToShow);
    // Under the name, the milestone in words for the whole card: piece, level, multiplier.
    EXPECT_EQ(reveal->sentenceText->text(), StringLookup::Lookup(key) + " level 10: profit ×2");
    // The waits add up from the press: at 0.5 s the card is nearly opaque and still names the
    // piece, at 1.5 s the large text has become the multiplier, and at 3.5 s the card has faded
    // out. A change to the animation's timing has to keep these moments inside the same phases.
    run.h.StepSeconds(0.5f);
    EXPECT_GT(reveal->object().GetComponent<engine::FadeGroup>()->alpha, 0.9f);
    run.h.StepSeconds(1.0f);
    EXPECT_EQ(reveal->uiText->text(), InteriorElement::MultiplierText(bar.GetMilestoneValue(0)));
    EXPECT_EQ(reveal->sentenceText->text(), StringLookup::Lookup(key) + " level 10: profit ×2");
    run.h.StepSeconds(2.0f);
    EXPECT_EQ(reveal->object().GetComponent<engine::FadeGroup>()->alpha, 0.0f) << "it goes by itself";
}

// Whole multipliers carry no decimal point, while 1.5 keeps its fraction.
TEST(RowInterior, MultiplierTextIsTheShortestDecimalForm) {
    EXPECT_EQ(InteriorElement::MultiplierText(2), "2x");
    EXPECT_EQ(InteriorElement::MultiplierText(1.5f), "1.5x");
    EXPECT_EQ(InteriorElement::MultiplierText(128), "128x");
}

TEST(RowInterior, PricesAreFixedWhenTheRowIsMadeSoTheBoosterDoublesOnlyANewRow) {
    RowRun run;
    const float before = run.piece(0, 1).price;
    run.StartBooster();
    run.Frames(1);
    EXPECT_EQ(run.piece(0, 1).price, before) << "the row made without the booster keeps its prices";

    // The old rows go before new ones are made. The piece is looked up again through the panels on
    // each call, so the next check reads the new row's piece; a reference kept from before this
    // point would refer to a destroyed one.
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();
    run.Frames(1);
    EXPECT_EQ(run.piece(0, 1).price, 2 * before);

    run.record().AdBooster(false);
    run.Frames(1);
    EXPECT_EQ(run.piece(0, 1).price, 2 * before) << "until the row is made again";
}

TEST(RowInterior, ABoughtPieceIsDrawnInFullWhenTheRowIsMadeAgain) {
    RowRun run;
    Slot& bar = run.floor(0);
    // The purchase is written to the floor's record alone, with no press and no cash spent, so the
    // new row can learn of it only by reading the record. Piece 0 stays locked, which shows that
    // each piece is restored from its own entry.
    bar.SetUnlockedObject(1);
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();
    run.Frames(1);
    EXPECT_EQ(run.piece(0, 1).status, InteriorElementStatus::BOUGHT);
    EXPECT_EQ(run.piece(0, 1).object().GetComponent<engine::Image>()->color, kAsDrawn);
    EXPECT_FALSE(run.marker(0, 1).isActive);
    EXPECT_EQ(run.piece(0, 0).status, InteriorElementStatus::NOT_AVAILABLE);
    EXPECT_TRUE(run.marker(0, 0).isActive);
}
