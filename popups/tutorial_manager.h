// The guided tutorial over the real screens. Each step points at one element (the screen
// dimmed around it, a pulsing hand on it, a text bubble beside it) and is passed by a tap
// anywhere or by a press on that element's button. Steps come in stages: a game event starts
// a stage's first step (the end of the welcome, the first opening of a popup) and the
// following steps play one after another up to the step that ends the stage.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/singleton.h"
#include "platform/ui.h"
#include "popups/tutorial_step.h"

// How the tutorial finds the element a step points at, by its object path; the scene's
// builder hands one over.
class TutorialTargets {
public:
    virtual ~TutorialTargets() = default;
    // The object at `path`, or null when there is none (yet).
    virtual engine::Object* FindTutorialTarget(std::string_view path) = 0;
};

class TutorialManager : public engine::SingleInstance<TutorialManager> {
public:
    // Every step, indexed from 0 (the builder fills it from content/tutorial.json).
    std::vector<TutorialStep> tutorialSteps;
    // Plays "Step_{i}_Show" and "Step_{i}_Hide"; taken from this object before the first frame.
    engine::Ref<engine::Animator> anim;
    // The dimmed screen, shown for the length of a stage.
    engine::Ref<engine::Object> tutorialBackground;
    bool tutorialIsActive = false;
    int _index = 0;
    const TutorialStep* tutorialStep = nullptr;

    // Handed over by the builder.
    TutorialTargets* targets = nullptr;
    // The background's four pieces around the pointed element: above, below, left, right.
    std::array<engine::Ref<engine::Image>, 4> dimPieces;
    engine::Ref<engine::RectTransform> hand;    // its fingertip on the element's middle
    engine::Ref<engine::RectTransform> bubble;  // the text bubble
    engine::Ref<engine::Label> continueHint;    // "tap to continue", for steps passed by any tap
    engine::ScopedConnection languageChange;    // the bubble's text follows the language
    // The layer of popups, and the tutorial's own fade group: while a popup that does not
    // hold the pointed element is open there, the tutorial waits out of sight and out of
    // the way of taps.
    engine::Ref<engine::Object> popups;
    engine::Ref<engine::FadeGroup> layerGroup;

    // How far the hand hangs below the middle of the element it points at.
    static constexpr float kHandSize = 120;

    // Starts step `index` on the scene's tutorial; the stages' starters call it.
    static void PlayTutorialStep(int index);
    // The steps started in this run, oldest first (tests read it).
    static const std::vector<int>& playedSteps();
    static void ResetForTests();

    // The designers' steps from `path`; a refusal is logged and kept for the start-up,
    // which does not go on (as with a broken catalogue).
    static TutorialLoad LoadSteps(const std::string& path);
    static const std::string& lastRefusal() { return lastRefusal_; }
    static std::string StepsPath();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool OnAnimationEvent(std::string_view name) override;

    void Play(int index);
    void HideTutorialStep();
    void UpdateTextInfo();

    // The element the current step points at, once found.
    engine::Object* pointedElement() const { return element_.get(); }
    // Whether taps outside the pointed element are held back now (a press step that holds
    // them, while its button can be pressed).
    bool blocksOtherTaps() const;
    // Whether the current step waits for a popup over it to close.
    bool waitsForPopup() const { return waiting_; }

private:
    void ResolveElement();
    void AttachPressHandler();
    void DetachPressHandler();
    void Layout();
    bool PopupOverStep() const;
    void Wait(bool wait);

    engine::Ref<engine::Object> element_;
    engine::Ref<engine::Object> clearOf_;  // what the bubble leaves in sight besides the element
    engine::Ref<engine::Button> pressButton_;
    engine::Event::Handle pressHandle_ = 0;
    int shownFrame_ = -1;
    bool elementSeen_ = false;  // the element has been on screen during this step
    bool waiting_ = false;
    static inline std::string lastRefusal_;
};
