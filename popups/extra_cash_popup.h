// The two animated extra-cash objects of the bottom bar (the payout and the stored-payouts
// counter): each keeps its trigger button unclickable while it animates.
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/ui.h"

class ExtraCashPopup : public engine::Component {
public:
    engine::Ref<engine::Button> triggerButton;
    void SetButtonActivity(bool value);
    void WhenAnimationStart_Caller() { SetButtonActivity(false); }
    void WhenAnimationEnd_Caller() { SetButtonActivity(true); }
    bool OnAnimationEvent(std::string_view name) override;
};

class ExtraCashCounterPopup : public ExtraCashPopup {};
