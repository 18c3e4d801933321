// The introduction's taps, texts and its start and end events.
#include "popups/tutorial_popup.h"

#include <string>

#include "economy/string_lookup.h"
#include "platform/input.h"
#include "platform/object.h"
#include "services/analytics.h"

// Counts taps frame by frame: a frame with a press raises currentSteps and triggers the next
// panel, until the count reaches targetSteps and the popup deactivates itself, reports the end and
// raises onFinished. The panel texts come from the animation, whose events reach OnAnimationEvent
// and look up a line by the current count.
void TutorialPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

void TutorialPopup::StartFirstTutorial() {
    if (auto* a = anim.get()) a->SetTrigger("PlayFirstTutorial");
    CindralInit::RegisterEvent("StartTutorial", "Value", 1);
    DesignEventSdk::NewDesignEvent("StartTutorial");
}

void TutorialPopup::Update() {
    if (finished_ || !engine::Input::GetAnyPress()) return;
    ++currentSteps;
    // The count has already gone up here, so a text event sent by the triggered animation reads
    // the new number: after the third tap it looks up "Tutorial_3".
    if (auto* a = anim.get()) a->SetTrigger("NextAnim");
    if (currentSteps < targetSteps) return;
    // The last tap closes the introduction in the same frame, and it is reported once.
    finished_ = true;
    object().SetActive(false);
    CindralInit::RegisterEvent("FinishTutorial", "Value", 1);
    DesignEventSdk::NewDesignEvent("FinishTutorial");
    onFinished.Invoke();
}

void TutorialPopup::UpdateTextWithBigPanel() {
    engine::SetText(text_big, StringLookup::Lookup("Tutorial_" + std::to_string(currentSteps)));
}

void TutorialPopup::UpdateTextWithSmallPanel() {
    engine::SetText(text_small, StringLookup::Lookup("Tutorial_" + std::to_string(currentSteps)));
}

bool TutorialPopup::OnAnimationEvent(std::string_view name) {
    if (name == "UpdateTextWithBigPanel") {
        UpdateTextWithBigPanel();
        return true;
    }
    if (name == "UpdateTextWithSmallPanel") {
        UpdateTextWithSmallPanel();
        return true;
    }
    return false;
}
