// A short word to the player, for two seconds, that no advert can be shown right now; it also
// carries the game's other short notes (no browser for a link).
#pragma once

#include <string>

#include "platform/ui.h"

class NoAdvertMessage : public engine::Component {
public:
    static constexpr float kSeconds = 2.0f;
    static constexpr float kLongSeconds = 5.0f;  // a note with an address to read

    engine::Ref<engine::FadeGroup> group;  // shown at alpha 1, hidden at 0; never takes input
    engine::Ref<engine::Label> text;

    // Shows the message (in the selected language) and hides it two seconds later; shown
    // again while it shows, it stays two seconds from then.
    void Show();
    // Shows another text, for `seconds`.
    void ShowText(const std::string& message, float seconds);
    bool shown() const;

private:
    engine::Routine HideLater(float seconds);
    engine::RoutineHandle hide_;
};
