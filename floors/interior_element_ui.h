// The marker over one interior piece on the floor row: the milestone level to reach, then
// the price and the buy button; it goes away once the piece is bought.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

class Slot;
class InteriorElement;
class PlayerManager;

class InteriorElementUI : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;          // triggers "PlayIdleAnim", "PlayAvailableAnim"
    engine::Ref<engine::FadeGroup> panel;        // the marker
    std::string hammerIcon;                      // sprite shown in `icon`
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> firstTextInfo;    // level or price
    engine::Ref<engine::Label> secondTextInfo;   // the caption under it
    engine::Ref<engine::Button> actionButton;    // buys the piece
    bool isActive = false;                       // on, and following the floor every frame
    engine::Ref<InteriorElement> interiorElement;  // the piece of the parent object
    Slot* slot = nullptr;
    const PlayerManager* record = nullptr;       // its cash decides; handed over by the row
    int index = 0;
    bool playAvailableAnimation = false;         // the available animation was started last

    void Start() override;
    void Update() override;

    // The texts say the language's words again on the next frame.
    void ForgetShownTexts() { shown_ = Shown::Nothing; }
    void TurnOnUiElements(bool clickable);
    void TurnOffUiElements();
    // The marker's button: buys the piece.
    void ActionButton_OnPressed();

private:
    enum class Shown { Nothing, Level, Price };
    void ShowTexts(Shown what, float value);
    Shown shown_ = Shown::Nothing;  // what the texts say now, and of which level or price
    float shownValue_ = 0;
};
