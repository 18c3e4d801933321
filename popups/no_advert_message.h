// A short word to the player, for two seconds, that no advert can be shown right now.
#pragma once

#include "platform/ui.h"

class NoAdvertMessage : public engine::Component {
public:
    static constexpr float kSeconds = 2.0f;

    engine::Ref<engine::FadeGroup> group;  // shown at alpha 1, hidden at 0; never takes input
    engine::Ref<engine::Label> text;

    // Shows the message (in the selected language) and hides it two seconds later; shown
    // again while it shows, it stays two seconds from then.
    void Show();
    bool shown() const;

private:
    engine::Routine HideLater();
    engine::RoutineHandle hide_;
};
