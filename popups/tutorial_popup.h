// The introduction: seven panels, played by the popup's own animation, that a newcomer taps
// through once. Each tap shows the next panel; the seventh closes the introduction.
#pragma once

#include <string_view>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui.h"

class TutorialPopup : public engine::Component {
public:
    engine::Ref<engine::Label> text_small;  // the text of a small panel
    engine::Ref<engine::Label> text_big;    // the text of a large panel
    int targetSteps = 7;                    // taps that end the introduction
    int currentSteps = 0;                   // taps counted so far
    // Plays "PlayFirstTutorial" and "NextAnim"; taken from this object when it is made.
    engine::Ref<engine::Animator> anim;
    // Raised once, in the frame the introduction closes.
    engine::Event onFinished;

    void Awake() override;
    void Update() override;
    bool OnAnimationEvent(std::string_view name) override;

    void StartFirstTutorial();
    void UpdateTextWithBigPanel();
    void UpdateTextWithSmallPanel();

    bool finished() const { return finished_; }

private:
    bool finished_ = false;
};
