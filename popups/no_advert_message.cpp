// The "no advert" message.
#include "popups/no_advert_message.h"

#include "economy/string_lookup.h"

// Shows a short note by raising the group's alpha to 1 and lets a routine set it back to 0.
void NoAdvertMessage::Show() { ShowText(StringLookup::Lookup("SponsoredBreak_NotAvailable"), kSeconds); }

void NoAdvertMessage::ShowText(const std::string& message, float seconds) {
    if (auto* l = text.get()) l->SetText(message);
    if (auto* g = group.get()) g->alpha = 1;
    // The earlier timer must stop first, or it would hide the new text too soon.
    StopRoutine(hide_);
    hide_ = StartRoutine(HideLater(seconds));
}

bool NoAdvertMessage::shown() const {
    const auto* g = group.get();
    return g != nullptr && g->alpha > 0;
}

engine::Routine NoAdvertMessage::HideLater(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    if (auto* g = group.get()) g->alpha = 0;
}
