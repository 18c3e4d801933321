// The guided steps: showing, passing and ending them, and the dimmed screen around the
// element each one points at.
#include "popups/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "economy/string_lookup.h"
#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/paths.h"
#include "platform/time.h"
#include "services/analytics.h"

namespace {
// Runs the guided tutorial one step at a time. PlayTutorialStep hands an index to the instance's
// Play, which replaces whatever showed, fires the step's animator trigger and looks for the
// element it points at. Update repeats that search each frame and decides whether the step has
// been passed; HideTutorialStep then moves on to the next index until a step marked endOfStage.
// Layout redraws the dimmed frame, the hand and the bubble around the element's present place. The
// list of played steps is static and so outlives any instance.
std::vector<int>& History() {
    static std::vector<int> steps;
    return steps;
}
}  // namespace

void TutorialManager::PlayTutorialStep(int index) {
    if (instance == nullptr) {
        // Play records the index itself, so each request enters the history once, whichever path
        // it takes.
        History().push_back(index);
        engine::Log::Warning("Tutorial " + std::to_string(index) + ": there is no tutorial in the scene");
        return;
    }
    instance->Play(index);
}

const std::vector<int>& TutorialManager::playedSteps() { return History(); }
void TutorialManager::ResetForTests() { History().clear(); }

std::string TutorialManager::StepsPath() { return (engine::Paths::ContentDirectory() / "tutorial.json").string(); }

// Returns the steps without installing them: `tutorialSteps` is not changed here. A successful
// load also clears the refusal left by an earlier one.
TutorialLoad TutorialManager::LoadSteps(const std::string& path) {
    TutorialLoad load = LoadTutorialFile(path);
    if (load.ok()) {
        lastRefusal_.clear();
    } else {
        lastRefusal_ = load.error;
        engine::Log::Error("The tutorial's steps are refused, the game cannot start. " + load.error);
    }
    return load;
}

void TutorialManager::Awake() { ClaimInstance(false); }

void TutorialManager::Start() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

// The press handler captures `this`, and the button can outlive the tutorial, so the handler has
// to come off first.
void TutorialManager::OnDestroy() { DetachPressHandler(); }

bool TutorialManager::OnAnimationEvent(std::string_view name) {
    if (name != "UpdateTextInfo") return false;
    UpdateTextInfo();
    return true;
}

void TutorialManager::Play(int index) {
    // Recorded ahead of the range check, so a request for a step that does not exist appears in
    // playedSteps too.
    History().push_back(index);
    AnalyticsService::LogEvent("Tutorial", {AnalyticsParameter("Step_Number", std::int64_t{index})});
    engine::Log::Info("Tutorial " + std::to_string(index));
    if (index < 0 || static_cast<std::size_t>(index) >= tutorialSteps.size()) {
        engine::Log::Error("Tutorial: there is no step " + std::to_string(index));
        return;
    }
    // Whatever showed before is replaced at once, its press handler with it.
    DetachPressHandler();
    // ResolveElement returns at once while an element is held, so the old one must go before the
    // new step can find its own.
    element_ = nullptr;
    clearOf_ = nullptr;
    // Left true, it would make Update end the new step before its element had ever appeared.
    elementSeen_ = false;
    shownFrame_ = engine::Time::frameCount();
    tutorialIsActive = true;
    _index = index;
    if (!anim) anim = object().GetComponent<engine::Animator>();
    if (auto* a = anim.get()) {
        const std::string step = std::to_string(index);
        // A Hide trigger still pending from an earlier showing of this step could close it again
        // straight away.
        a->ResetTrigger("Step_" + step + "_Hide");
        a->SetTrigger("Step_" + step + "_Show");
    }
    // Points into `tutorialSteps`, so its elements must stay in place while a step is on show.
    tutorialStep = &tutorialSteps[static_cast<std::size_t>(index)];
    if (tutorialStep->startOfStage) {
        if (auto* background = tutorialBackground.get()) background->SetActive(true);
    }
    ResolveElement();
    Layout();
}

void TutorialManager::HideTutorialStep() {
    DetachPressHandler();
    // Play raises this again for the next step, so a caller that finds it false afterwards knows
    // that no step took over.
    tutorialIsActive = false;
    if (auto* a = anim.get()) a->SetTrigger("Step_" + std::to_string(_index) + "_Hide");
    const TutorialStep* ended = tutorialStep;
    if (ended == nullptr) return;
    // Within a stage the next index follows directly: step 3 without endOfStage starts step 4. The
    // background stays on, and Play resets the element.
    if (!ended->endOfStage) {
        PlayTutorialStep(_index + 1);
        return;
    }
    tutorialStep = nullptr;
    element_ = nullptr;
    clearOf_ = nullptr;
    if (auto* background = tutorialBackground.get(); background && background->activeSelf()) {
        background->SetActive(false);
    }
}

void TutorialManager::UpdateTextInfo() {
    if (tutorialStep == nullptr) return;
    engine::SetText(tutorialStep->infoText, StringLookup::Lookup("Tutorial_" + std::to_string(_index)));
    // Other ways to pass get an empty hint, so that the text of an earlier step does not linger.
    engine::SetText(continueHint, tutorialStep->wayToPass == TutorialStepWayToPass::CLICK_TO_CONTINUE
                                      ? StringLookup::Lookup("Tutorial_TapToContinue")
                                      : std::string());
}

void TutorialManager::ResolveElement() {
    // Update calls this every frame because the element may come into being after the step began.
    if (element_ || tutorialStep == nullptr || tutorialStep->clickableElement.empty() || targets == nullptr) return;
    if (engine::Object* found = targets->FindTutorialTarget(tutorialStep->clickableElement)) {
        element_ = found;
        if (!tutorialStep->bubbleClearOf.empty()) clearOf_ = targets->FindTutorialTarget(tutorialStep->bubbleClearOf);
        if (tutorialStep->wayToPass == TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT) {
            AttachPressHandler();
        } else if (auto* button = found->GetComponent<engine::Button>(); button && engine::Engine::current()) {
            // Played by keys, the focus goes to what the step shows.
            engine::Engine::current()->focus().Suggest(button);
        }
    }
}

void TutorialManager::AttachPressHandler() {
    engine::Object* element = element_.get();
    auto* button = element != nullptr ? element->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
        // Nothing can pass this step; it waits until another step replaces it.
        engine::Log::Warning("Tutorial " + std::to_string(_index) + ": '" + tutorialStep->clickableElement +
                             "' carries no button");
        return;
    }
    pressButton_ = button;
    // Played by keys, the focus goes to what the step points at.
    if (auto* engine = engine::Engine::current()) engine->focus().Suggest(button);
    // Runs once, for one press, and goes: a later press on the same button starts nothing.
    pressHandle_ = button->onClick.Add([this] {
        DetachPressHandler();
        if (tutorialIsActive) HideTutorialStep();
    });
}

void TutorialManager::DetachPressHandler() {
    // A handle of 0 means nothing is attached, so a second call finds nothing to remove.
    if (auto* button = pressButton_.get(); button && pressHandle_ != 0) button->onClick.Remove(pressHandle_);
    pressButton_ = nullptr;
    pressHandle_ = 0;
    // Cleared even when no handler was attached, as ResolveElement suggests a button for the other
    // kinds of step too.
    if (auto* engine = engine::Engine::current()) engine->focus().Suggest(nullptr);
}

bool TutorialManager::blocksOtherTaps() const {
    if (!tutorialIsActive || tutorialStep == nullptr || !tutorialStep->holdsOtherTaps ||
        tutorialStep->wayToPass != TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT) {
        return false;
    }
    // A button that cannot be pressed yet (a price not met) leaves the screen free, so the
    // player is never shut in.
    const auto* button = pressButton_.get();
    // The button is null until the element has been found, so the screen stays free during that
    // wait as well.
    return button != nullptr && button->IsInteractable();
}

void TutorialManager::Update() {
    if (!tutorialIsActive || tutorialStep == nullptr) return;
    ResolveElement();
    if (engine::Object* element = element_.get()) {
        const bool onScreen = element->activeInHierarchy() && !element->destroyPending() &&
                              engine::EffectiveAlpha(*element) > 0.05f;
        // Two thresholds cover fades. An element at alpha 0.3 while fading in is on screen but not
        // yet seen, so the step waits; once it has passed 0.5, it must fall to 0.05 or lower to
        // count as gone.
        if (onScreen && engine::EffectiveAlpha(*element) > 0.5f) elementSeen_ = true;
        if (!onScreen && elementSeen_) {
            // Its popup closed under it (the back key): the step has nothing left to show.
            HideTutorialStep();
            return;
        }
    } else if (elementSeen_) {
        // ResolveElement has just searched again, so the element seen earlier is gone and no
        // replacement was found.
        HideTutorialStep();
        return;
    }
    // The tap that started the step (a press that opened a popup) does not also pass it.
    if (tutorialStep->wayToPass == TutorialStepWayToPass::CLICK_TO_CONTINUE && engine::Input::GetAnyPress() &&
        shownFrame_ != engine::Time::frameCount()) {
        HideTutorialStep();
        // If another step took over, the layout below is for that one. After the end of a stage
        // `tutorialStep` is null, and Layout reads it to place the bubble.
        if (!tutorialIsActive) return;
    }
    Layout();
}

void TutorialManager::Layout() {
    // With no element on screen the hole is a point in the middle of the canvas: the upper and
    // lower pieces take half the height each, and the side pieces have none.
    engine::Rect hole{engine::kCanvasWidth / 2, engine::kCanvasHeight / 2, 0, 0};
    if (engine::Object* element = element_.get(); element && element->activeInHierarchy()) {
        hole = engine::WorldRectOf(*element);
        constexpr float kPad = 12;  // a little air around the element
        // An element of 100 by 40 at (50, 200) gives a hole of 124 by 64 at (38, 188).
        hole = {hole.x - kPad, hole.y - kPad, hole.w + 2 * kPad, hole.h + 2 * kPad};
    }
    const float W = engine::kCanvasWidth, H = engine::kCanvasHeight;
    // Clamping keeps the pieces from getting negative sizes. A hole from x = -20 to 80 gives left
    // 0 and right 80, so the left piece has no width.
    const float top = std::clamp(hole.y, 0.0f, H), bottom = std::clamp(hole.y + hole.h, 0.0f, H);
    const float left = std::clamp(hole.x, 0.0f, W), right = std::clamp(hole.x + hole.w, 0.0f, W);
    // Above, below, left and right of the hole. The side pieces are only as tall as the hole, so
    // no two overlap and dim a strip twice.
    const engine::Rect pieces[4] = {{0, 0, W, top}, {0, bottom, W, H - bottom}, {0, top, left, bottom - top},
                                    {right, top, W - right, bottom - top}};
    const bool block = blocksOtherTaps();
    for (std::size_t i = 0; i < dimPieces.size(); ++i) {
        auto* image = dimPieces[i].get();
        if (image == nullptr) continue;
        const engine::Rect& r = pieces[i];
        if (auto* rt = image->object().GetComponent<engine::RectTransform>()) rt->PlaceTopLeft(r.x, r.y, r.w, r.h);
        // The pieces are placed either way, but they catch taps only while the step holds other
        // taps back.
        image->raycastTarget = block;
    }
    const bool pointing = hole.w > 0 && hole.h > 0;
    if (auto* h = hand.get()) {
        h->object().SetActive(pointing);
        // A slow pulse: the hand grows and shrinks about its fingertip.
        const float pulse = engine::DisplayOptions::reducedMotion()
                                ? 1.0f
                                : 1.0f + 0.12f * std::sin(static_cast<float>(engine::Time::unscaledTime()) * 6.0f);
        const float size = kHandSize * pulse;
        const float cx = hole.x + hole.w / 2, cy = hole.y + hole.h / 2;
        // The fingertip lies 34 % across and 8 % down the picture; shifting by those shares of the
        // current size keeps it on the hole's centre throughout the pulse.
        h->PlaceTopLeft(cx - size * 0.34f, cy - size * 0.08f, size, size);
    }
    if (auto* b = bubble.get()) {
        engine::Rect element = pointing ? hole : engine::Rect{};
        // The hand's lower edge swings to about 1.03 hand sizes below the centre (0.92 of the
        // picture times the 1.12 peak), so 1.15 clears it.
        float handReach = kHandSize * 1.15f;
        if (engine::Object* around = clearOf_.get(); pointing && around && around->activeInHierarchy()) {
            // The bubble keeps off the element, its hand and what is around it, all as one.
            const engine::Rect a = engine::WorldRectOf(*around);
            const float x0 = std::min(element.x, a.x), y0 = std::min(element.y, a.y);
            const float x1 = std::max(element.x + element.w, a.x + a.w);
            // The hand's reach counts from the element's middle, where the fingertip is. It is
            // part of the joined area from here on, so `handReach` drops to 0 and is not added
            // twice.
            const float y1 = std::max({element.y + element.h, element.y + element.h / 2 + handReach, a.y + a.h});
            element = {x0, y0, x1 - x0, y1 - y0};
            handReach = 0;
        }
        const engine::Rect r = PlaceTutorialBubble(element, {b->sizeDelta->x, b->sizeDelta->y}, tutorialStep->bubble,
                                                   handReach);
        b->PlaceTopLeft(r.x, r.y, r.w, r.h);
    }
}
