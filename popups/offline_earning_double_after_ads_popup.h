// The popup that pays the offline earnings twice after the player watched an advert for it.
#pragma once

#include "platform/animator.h"
#include "platform/ui.h"

class OfflineEarning;

class OfflineEarningDoubleAfterADSPopup : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;  // its own; triggers "Show" and "Hide"
    engine::Ref<engine::Label> priceText;
    // The welcome-back popup whose amount this one doubles (set by the scene).
    engine::Ref<OfflineEarning> offlineEarning;

    void Awake() override;
    // Shows twice `offlineEarningValue`: decimals only below 1000, a dollar sign, no space.
    void Show(float offlineEarningValue);
    // The button: pays twice the offline earnings owed at this moment, once, and closes the
    // popup.
    void Func_AddOfflineEarningValue();

    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};
