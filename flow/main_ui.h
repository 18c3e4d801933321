// Small components of the main screen: the top bar (MainUI), the blocking image's label,
// the two extra-cash animations, the first-run overlay and the loading screen.
#pragma once

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/singleton.h"
#include "platform/ui.h"

class MainUI : public engine::SingleInstance<MainUI> {
public:
    engine::Ref<engine::RectTransform> bottomPanel;
    engine::Ref<engine::Animator> cashTextTopButtonAnimator;  // trigger "GetMoney"

    void Awake() override { ClaimInstance(); }
    void PlayTopCashAnim();
    // Sets the height, keeps the width, and puts the anchored y at half the height.
    static void SetHeightAndPosYForRectTransform(engine::RectTransform* rectTransform, float height);
};

class BlockyPanel : public engine::Component {
public:
    engine::Ref<engine::Label> blockyPanel_Text;
    void Start() override;
};

// Keeps the trigger button of an animated extra-cash object unclickable while it animates.
class ExtraCashPopup : public engine::Component {
public:
    engine::Ref<engine::Button> triggerButton;
    void SetButtonActivity(bool value);
    void WhenAnimationStart_Caller() { SetButtonActivity(false); }
    void WhenAnimationEnd_Caller() { SetButtonActivity(true); }
    bool OnAnimationEvent(std::string_view name) override;
};

class ExtraCashCounterPopup : public ExtraCashPopup {};

// On the first-run overlay: its welcome animation calls this at the end.
class FirstTimeGame : public engine::Component {
public:
    void ActionAfterFirstTimeAnimation();
    bool OnAnimationEvent(std::string_view name) override;
};

// The loading screen: waits a second, then loads the main scene with a progress bar.
class Loading : public engine::Component {
public:
    engine::Ref<engine::Image> progressSlider;  // its fill amount is the bar, 0 to 1
    std::string sceneToLoad = "Main";

    void Awake() override;
    void Start() override;

private:
    engine::Routine LoadMainScene();
};
