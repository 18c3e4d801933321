// One interior piece: its two looks, its price and the purchase shared by the row's marker
// and the upgrade popup's unlock list.
#include "floors/interior_element.h"

#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "floors/interior_element_ui.h"
#include "platform/float_text.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/strings.h"
#include "platform/ui.h"
#include "popups/big_upgrade_floors_popup.h"
#include "popups/screen_requests.h"

// Gives an interior piece its two looks and carries out its purchase. Buy reads the milestone from
// the Slot and index it is handed, then leaves the result in two places: the piece's own status
// and the floor's record of unlocked pieces. It charges the price already stored in the piece, so
// that must be set beforehand; PriceFor works the number out but stores nothing.
const std::string& InteriorElement::nameKey() const { return object().name(); }

// With neither a symbol nor an Image the result is an empty string, not an error.
std::string InteriorElement::symbolOrOwnSprite() const {
    if (!symbol.empty()) return symbol;
    const auto* image = object().GetComponent<engine::Image>();
    return image != nullptr ? image->sprite : std::string{};
}

void InteriorElement::TurnOnElement() {
    if (auto* image = object().GetComponent<engine::Image>()) image->color = engine::Color{1, 1, 1, 1};
    for (const auto& child : object().children()) child->SetActive(true);
}

void InteriorElement::TurnOffElement() {
    // The tint multiplies the sprite's colours, so black leaves just its outline and white gives
    // the picture back.
    if (auto* image = object().GetComponent<engine::Image>()) image->color = engine::Color{0, 0, 0, 1};
    for (const auto& child : object().children()) {
        if (child->GetComponent<InteriorElementUI>() == nullptr) child->SetActive(false);
    }
}

void InteriorElement::Buy(Slot& slot, int index) {
    BigUpgradeFloorsForAnimationPopup* reveal = revealPopup.get();
    // The popup handed over by the row wins; the scene's instance is the fallback. With neither,
    // the purchase still goes through, without a reveal.
    if (reveal == nullptr) reveal = BigUpgradeFloorsForAnimationPopup::instance;
    if (reveal != nullptr) {
        reveal->Show(nameKey(), MultiplierText(slot.GetMilestoneValue(index)), symbolOrOwnSprite(),
                     MilestoneSentence(slot, index, nameKey()));
    } else {
        engine::Log::Warning("Interior of " + slot.name() + ": no reveal popup in the scene");
    }
    if (record != nullptr) record->DecrementCashBy(price);
    status = InteriorElementStatus::BOUGHT;
    slot.UnlockInteriorPiece(index);
    TurnOnElement();
    // Comes last so that the redraw reads the reduced cash and the unlocked milestone.
    if (refresh != nullptr) refresh->OnUpdateUI();
}

std::string InteriorElement::MilestoneSentence(const Slot& slot, int index, const std::string& nameKey) {
    return engine::Filled(StringLookup::Lookup("Milestone_reached"),
                          {StringLookup::Lookup(nameKey), std::to_string(slot.GetMilestoneLevelTarget(index)),
                           engine::FloatToText(slot.GetMilestoneValue(index))});
}

float InteriorElement::PriceFor(const Slot& slot, int index) {
    return slot.InteriorPiecePrice(index);
}
