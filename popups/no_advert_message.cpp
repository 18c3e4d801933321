// The "no advert" message.
#include "popups/no_advert_message.h"

#include "economy/string_lookup.h"

// Puts the message up at full alpha and leaves its removal to a delayed routine. Stopping the
// earlier routine first keeps an old timer from cutting a repeated message short.
void NoAdvertMessage::Show() {
    if (auto* l = text.get()) l->SetText(StringLookup::Lookup("SponsoredBreak_NotAvailable"));
    if (auto* g = group.get()) g->alpha = 1;
    StopRoutine(hide_);
    hide_ = StartRoutine(HideLater());
}

bool NoAdvertMessage::shown() const {
    const auto* g = group.get();
    return g != nullptr && g->alpha > 0;
}

engine::Routine NoAdvertMessage::HideLater() {
    co_await engine::WaitForSecondsRealtime{kSeconds};
    if (auto* g = group.get()) g->alpha = 0;
}
