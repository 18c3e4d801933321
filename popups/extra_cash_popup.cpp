// The extra-cash animations' hold on their trigger button.
#include "popups/extra_cash_popup.h"

#include "platform/object.h"

// Also while the button is hidden: the last payout's animation ends after its counter has
// made way for the gold offer, and the button must take the payout bought next.
void ExtraCashPopup::SetButtonActivity(bool value) {
    if (auto* b = triggerButton.get()) b->interactable = value;
}

// Names must match exactly; false means the event was not handled here.
bool ExtraCashPopup::OnAnimationEvent(std::string_view name) {
    if (name == "WhenAnimationStart_Caller") {
        WhenAnimationStart_Caller();
        return true;
    }
    if (name == "WhenAnimationEnd_Caller") {
        WhenAnimationEnd_Caller();
        return true;
    }
    return false;
}
