// The extra-cash animations' hold on their trigger button.
#include "popups/extra_cash_popup.h"

#include "platform/object.h"

// The button changes only while its object is active in the hierarchy; for a missing or hidden one
// the request is dropped, not kept for later.
void ExtraCashPopup::SetButtonActivity(bool value) {
    auto* b = triggerButton.get();
    if (b == nullptr || !b->object().activeInHierarchy()) return;
    b->interactable = value;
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
