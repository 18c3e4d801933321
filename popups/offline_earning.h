// The welcome-back popup that offers the cash earned while the game was closed.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/event.h"
#include "platform/ui.h"

class OfflineEarningAdvert;

class OfflineEarning : public engine::Component {
public:
    engine::Event OnPopupClose;
    OfflineEarningAdvert* advert = nullptr;  // handed over by the scene: the "Double up!" advert
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Label> titleText, description_one, descriptionMoneyText, description_two;
    engine::Ref<engine::Label> collectText_one, collectText_two;
    engine::Ref<engine::Label> absenceText;  // how long away, how much of it counts, how that grows
    float offlineEarning = 0;
    // The last time away, measured when the offer was made (a save later moves the record's
    // last-played date on).
    double awaySeconds = 0;

    void Awake() override;
    void Initialize(float amount);
    void Display() { SetVisibleInterectable(true); }
    void Hide() { SetVisibleInterectable(false); }
    void ExitButtonPressed();
    void ExitAndWatchADButtonPressed();
    float GetCalculatedOfflineEarningValue() const { return offlineEarning; }
    // A length of time in the player's words: "25 min", "9 h 12 min", "3 d 4 h".
    static std::string DurationText(double seconds);

private:
    void SetVisibleInterectable(bool isVisible);
};
