// One item of the unlock list: its two faces, following level and cash, and the purchase.
#include "popups/item_of_list_elements_to_unlock.h"

#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "platform/object.h"
#include "popups/interior_piece.h"
#include "text/number_formatter.h"

namespace {

using engine::SetText;

void SetFace(const engine::Ref<engine::FadeGroup>& face, bool on) { engine::SetGroupShown(face.get(), on); }

}  // namespace

// Call this once per item: each call adds another press handler, and a second one would make a
// single press buy twice. The floor, piece and index are stored before the switch because both
// faces read them.
void ItemOfListElementsToUnlock::Initialize(Slot& floor, InteriorPiece& element, int elementIndex) {
    anim = object().GetComponent<engine::Animator>();
    slot = &floor;
    interiorElement = &element;
    index = elementIndex;
    if (auto* button = mainButton.get()) button->onClick += [this] { OnMainButtonPressed(); };

    switch (element.status) {
        case InteriorElementStatus::NOT_AVAILABLE:
            ShowLockedFace();
            SetClickable(false, "StopAvailableAnim");
            break;
        // A reached piece also starts with the locked face, which shows its milestone level until
        // UpdateStatusOfButton replaces that with the price.
        case InteriorElementStatus::AVAILABLE:
            ShowLockedFace();
            // The popup's next refresh weighs the cash.
            SetClickable(true, "PlayAvailableAnim");
            break;
        case InteriorElementStatus::BOUGHT:
            ShowBoughtFace();
            // Nothing left to buy: a press here would pay for the piece a second time.
            if (auto* button = mainButton.get()) button->interactable = false;
            break;
    }
}

// The piece's status is read only to leave bought pieces alone. Whether a piece is reached comes
// from the level passed in, so one that was NOT_AVAILABLE at Initialize becomes buyable without
// its status being rewritten.
void ItemOfListElementsToUnlock::UpdateStatusOfButton(int level) {
    InteriorPiece* element = interiorElement.get();
    if (element == nullptr || slot == nullptr) return;
    if (element->status == InteriorElementStatus::BOUGHT) return;
    // The milestone level itself counts as reached: with a target of 25, level 24 returns here and
    // level 25 goes on to the price.
    if (slot->GetMilestoneLevelTarget(index) > level) return;
    SetText(lockedPanel_LevelText, NumberFormatter::ToString(element->price, false, true, false));
    SetText(lockedPanel_ToUnlockText, StringLookup::Lookup("to_buy_text"));
    // Cash equal to the price is enough. Without a player record the item stays unclickable.
    if (record != nullptr && record->cash >= element->price) SetClickable(true, "PlayAvailableAnim");
    else SetClickable(false, "StopAvailableAnim");
}

void ItemOfListElementsToUnlock::OnMainButtonPressed() {
    InteriorPiece* element = interiorElement.get();
    if (element == nullptr || slot == nullptr) return;
    // The item never writes the status itself. UpdateStatusOfButton reads it from the piece, so
    // the bought face lasts only if Buy leaves it at BOUGHT.
    element->Buy(*slot, index);
    ShowBoughtFace();
    if (auto* button = mainButton.get()) button->interactable = false;
}

// Needs `slot` to be set, as the milestone level is read from it before the piece is checked. If
// the piece is gone, the panels and level text still change but its picture, name and multiplier
// do not.
void ItemOfListElementsToUnlock::ShowLockedFace() {
    SetFace(lockedPanel, true);
    SetFace(availablePanel, false);
    if (auto* image = object().GetComponent<engine::Image>()) image->sprite = lockedPanelSprite;
    SetText(lockedPanel_LevelText, std::to_string(slot->GetMilestoneLevelTarget(index)) + " " + StringLookup::Lookup("Level_short"));
    SetText(lockedPanel_ToUnlockText, StringLookup::Lookup("to_unlock_text"));
    InteriorPiece* element = interiorElement.get();
    if (element == nullptr) return;
    if (auto* icon = lockedPanel_Icon.get()) {
        icon->sprite = element->symbolOrOwnSprite();
        // Opaque black turns the piece's own picture into the silhouette.
        icon->color = engine::Color{0, 0, 0, 1};
    }
    SetText(lockedPanel_NameText, StringLookup::Lookup(element->nameKey()));
    SetText(lockedPanel_ValueText, InteriorPiece::MultiplierText(slot->GetMilestoneValue(index)));
}

void ItemOfListElementsToUnlock::ShowBoughtFace() {
    SetFace(lockedPanel, false);
    SetFace(availablePanel, true);
    if (auto* image = object().GetComponent<engine::Image>()) image->sprite = availablePanelSprite;
    InteriorPiece* element = interiorElement.get();
    if (element == nullptr) return;
    SetText(availablePanel_NameText, StringLookup::Lookup(element->nameKey()));
    if (auto* icon = availablePanel_IconOfProfit.get()) icon->sprite = element->symbolOrOwnSprite();
    SetText(availablePanel_ValueText, InteriorPiece::MultiplierText(slot->GetMilestoneValue(index)));
}

// `trigger` must agree with `clickable`, since the trigger to reset is chosen from the flag alone:
// true resets "StopAvailableAnim" and expects "PlayAvailableAnim". Without an animator the button
// still changes.
void ItemOfListElementsToUnlock::SetClickable(bool clickable, const char* trigger) {
    if (auto* button = mainButton.get()) button->interactable = clickable;
    auto* a = anim.get();
    if (a == nullptr) return;
    // The refresh sets a trigger every frame; the other one, never consumed while its state
    // plays, must not pull the item straight back.
    a->ResetTrigger(clickable ? "StopAvailableAnim" : "PlayAvailableAnim");
    a->SetTrigger(trigger);
}
