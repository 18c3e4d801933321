// The marker over an interior piece: it follows the floor's level and the cash every frame
// until the piece is bought.
#include "floors/interior_element_ui.h"

#include <string>

#include "economy/catalogue.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "floors/interior_element.h"
#include "platform/log.h"
#include "platform/object.h"
#include "text/number_formatter.h"

// Values set beforehand are kept; only unset ones are looked up, the animator on this object and
// the piece on its parent.
void InteriorElementUI::Start() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
    if (!interiorElement) {
        if (engine::Object* piece = object().parent()) interiorElement = piece->GetComponent<InteriorElement>();
    }
}

void InteriorElementUI::Update() {
    if (!isActive || slot == nullptr) return;
    InteriorElement* element = interiorElement.get();
    if (element == nullptr) return;
    // Turning the marker off also clears isActive, so this method returns at its first line until
    // TurnOnUiElements is called again.
    if (slot->GetInformationsAboutObjectToUnlock(index)) {
        TurnOffUiElements();
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= slot->data().milestoneMultipliers.size()) return;

    const bool bought = element->status == InteriorElementStatus::BOUGHT;
    const int milestoneLevel = slot->GetMilestoneLevelTarget(index);
    // Reaching the level exactly is enough: for a milestone at 25, level 24 still shows the level
    // and level 25 shows the price.
    const bool levelReached = slot->level >= milestoneLevel;
    if (!bought && !levelReached) {
        if (icon && icon->sprite != hammerIcon) icon->sprite = hammerIcon;
        ShowTexts(Shown::Level, static_cast<float>(milestoneLevel));
        TurnOnUiElements(false);
    }
    if (bought || !levelReached) return;

    const bool affordable = record != nullptr && record->cash >= element->price;
    // The animation is switched as the cash crosses the price; in between, the state it
    // was switched to plays on by itself.
    if (affordable != playAvailableAnimation) {
        if (anim) {
            // The opposite trigger is cleared first, so one still pending cannot pull the
            // animation back after the switch.
            anim->ResetTrigger(affordable ? "PlayIdleAnim" : "PlayAvailableAnim");
            anim->SetTrigger(affordable ? "PlayAvailableAnim" : "PlayIdleAnim");
        }
        playAvailableAnimation = affordable;
    }
    // This is what guards the purchase: Buy does not check the cash again, so the marker takes
    // taps only while the price is covered.
    TurnOnUiElements(affordable);
    if (icon && icon->sprite != hammerIcon) icon->sprite = hammerIcon;
    ShowTexts(Shown::Price, element->price);
}

void InteriorElementUI::ShowTexts(Shown what, float value) {
    // The texts are made again only when what they say changes: this runs every frame.
    if (what == shown_ && value == shownValue_) return;
    shown_ = what;
    shownValue_ = value;
    if (what == Shown::Level) {
        // The level travels as a float to share `value` with the price; the cast keeps decimals
        // out of the text.
        if (firstTextInfo) {
            firstTextInfo->SetText(std::to_string(static_cast<int>(value)) + " " + StringLookup::Lookup("Level_short"));
        }
        if (secondTextInfo) secondTextInfo->SetText(StringLookup::Lookup("to_unlock_text"));
    } else {
        if (firstTextInfo) firstTextInfo->SetText(NumberFormatter::ToString(value, false, true, false));
        if (secondTextInfo) secondTextInfo->SetText(StringLookup::Lookup("to_buy_text"));
    }
}

void InteriorElementUI::TurnOnUiElements(bool clickable) {
    isActive = true;
    if (panel) {
        panel->alpha = 1;
        panel->interactable = clickable;
        // While not clickable the marker stays visible but lets taps through to whatever lies
        // beneath it.
        panel->blocksRaycasts = clickable;
    }
}

void InteriorElementUI::TurnOffUiElements() {
    isActive = false;
    if (panel) {
        panel->alpha = 0;
        panel->interactable = false;
        panel->blocksRaycasts = false;
    }
}

// Relies on Update having made the panel clickable, which needs both the level and the cash.
void InteriorElementUI::ActionButton_OnPressed() {
    engine::Log::Info("ActionButtonCall");
    if (slot == nullptr || !interiorElement) return;
    interiorElement->Buy(*slot, index);
    // Switched off at once, as the marker stays up until a later Update hides it and a second tap
    // could otherwise buy again.
    if (actionButton) actionButton->interactable = false;
}
