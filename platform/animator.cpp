// Animation controllers and the show/hide clips of popups.
#include "platform/animator.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace engine {

// Expects keys in ascending time order. Before the first key and after the last the end values
// hold, and no keys gives 0. Keys {0, 0} and {0.2, 1} sampled at 0.05 give 0 + 1 * 0.05 / 0.2 =
// 0.25. Two keys at the same time make a step: the earlier one's value counts at that exact time,
// the later one's just after it.
float Track::Sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            const float span = b.time - a.time;
            return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
        }
    }
    return keys.back().value;
}

Transition Transition::OnTrigger(std::string from, std::string to, std::string trigger) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    return t;
}

Transition Transition::OnBool(std::string from, std::string to, std::string boolName, bool value) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.boolName = std::move(boolName);
    t.boolValue = value;
    return t;
}

Transition Transition::AtEnd(std::string from, std::string to) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.atEnd = true;
    return t;
}

void Animator::Awake() { Engine::Get().AddFrameHook(this, *this, FrameHook::kAnimates); }
void Animator::OnDestroy() { Engine::Get().RemoveFrameHook(this); }

void Animator::OnAnimate() {
    if (isActiveAndEnabled()) Advance(Time::deltaTime());
}

// Takes effect at the next look for a transition, not here. Setting it twice before then counts
// once. Clearing both settled marks is what makes Advance look again.
void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    triggerSet_ = true;
    settledUnder_ = settledAtEndUnder_ = nullptr;
}
// The settled marks can stay, since taking a trigger away never opens a transition. triggerSet_
// may stay true for a while, which costs a map lookup and nothing else.
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }
void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
    settledUnder_ = settledAtEndUnder_ = nullptr;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Advance(float dt) {
    if (!controller) return;
    if (!entered_) {
        entered_ = true;
        Enter(controller->initialState);
    }
    if (settledUnder_ != controller) {
        // At most four transitions per call, so bool conditions that lead from A to B and back to
        // A cannot loop forever. After four the last look did succeed, so the state isn't marked
        // settled and the next call goes on looking.
        int taken = 0;
        while (taken < 4 && TryTransition(false)) ++taken;
        if (taken < 4) settledUnder_ = controller;
    }
    const Clip* current = CurrentClip();
    if (current == nullptr) return;
    const Clip& clip = *current;
    const float before = time_;
    time_ += dt;
    bool finished = false;
    // A looping clip of zero duration goes to the other branch, as subtracting 0 would never bring
    // the time below the duration. The subtraction keeps the overshoot: with duration 1, 0.9 +
    // 0.25 wraps to 0.15.
    if (clip.loop && clip.duration > 0) {
        Fire(clip, before, time_);
        while (time_ >= clip.duration) time_ -= clip.duration;
    } else {
        if (time_ >= clip.duration) {
            // Clamping to the exact duration lets an event placed at the end fire, and fire once:
            // on later frames both ends of the window equal the duration, so it is empty.
            time_ = clip.duration;
            finished = true;
        }
        Fire(clip, before, time_);
    }
    for (const auto& track : clip.tracks) {
        if (track.apply) track.apply(track.Sample(time_));
    }
    // Runs after the events, so a trigger set by an end event can be taken in this same call.
    if (finished && settledAtEndUnder_ != controller && !TryTransition(true)) settledAtEndUnder_ = controller;
}

const Clip* Animator::CurrentClip() {
    if (clipFrom_ != controller.get()) {
        auto it = controller->states.find(state_);
        clip_ = it == controller->states.end() ? nullptr : &it->second;
        clipFrom_ = controller.get();
    }
    return clip_;
}

void Animator::Enter(const std::string& state) {
    state_ = state;
    settledUnder_ = settledAtEndUnder_ = nullptr;
    time_ = 0;
    // Forces a fresh lookup, because the controller is unchanged while the state name is not.
    clipFrom_ = nullptr;
    const Clip* clip = CurrentClip();
    if (clip == nullptr) return;
    for (const auto& track : clip->tracks) {
        if (track.apply) track.apply(track.Sample(0));
    }
    // Starting from -1 puts time 0 inside the window, which Advance's later windows leave out.
    Fire(*clip, -1, 0);
}

// The first match in list order wins. A trigger is used up when taken, so it may re-enter the
// current state and restart its clip. A bool keeps holding, so a transition to the current state
// is refused, or it would restart the clip on each look.
bool Animator::TryTransition(bool finished) {
    for (const auto& t : controller->transitions) {
        if (!t.from.empty() && t.from != state_) continue;
        bool take = false;
        if (!t.trigger.empty()) {
            if (!triggerSet_) continue;
            auto it = triggers_.find(t.trigger);
            if (it != triggers_.end() && it->second) {
                it->second = false;
                take = true;
            }
        } else if (!t.boolName.empty()) {
            take = GetBool(t.boolName) == t.boolValue && t.to != state_;
        } else if (t.atEnd) {
            take = finished;
        }
        if (take) {
            Enter(t.to);
            return true;
        }
    }
    // A trigger no transition from here takes stays set for a later state that does.
    if (triggerSet_) {
        triggerSet_ = std::any_of(triggers_.begin(), triggers_.end(), [](const auto& t) { return t.second; });
    }
    return false;
}

void Animator::Fire(const Clip& clip, float from, float to) {
    for (const auto& e : clip.events) {
        // An event at time 0 fires on entry; others when the playhead passes them.
        if (!(e.time > from && e.time <= to)) continue;
        if (e.action) e.action();
        if (!e.operation.empty()) {
            Object& obj = object();
            // Indexed, with the size read each time, so a handler may add components during the
            // loop.
            for (std::size_t i = 0; i < obj.components().size(); ++i) {
                obj.components()[i]->OnAnimationEvent(e.operation);
            }
        }
    }
}

std::shared_ptr<AnimatorController> MakeShowHideController(FadeGroup* group, float seconds,
                                                           const std::string& onShown,
                                                           const std::string& onHidden) {
    // The clips may outlive the group, so each callback asks the reference again and does nothing
    // when it gives null.
    Ref<FadeGroup> ref(group);
    auto alpha = [ref](float v) {
        if (auto* g = ref.get()) g->alpha = v;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    // The empty clip leaves the group as it was until the first trigger.
    controller->states["Idle"] = Clip{};

    Clip show;
    show.duration = seconds;
    show.tracks.push_back(Track{{{0, 0}, {seconds, 1}}, alpha});
    // Input is blocked from the start of the fade, while interaction waits for its end.
    show.events.push_back({0, "", [ref] {
                               if (auto* g = ref.get()) g->blocksRaycasts = true;
                           }});
    show.events.push_back({seconds, "", [ref] {
                               if (auto* g = ref.get()) {
                                   g->alpha = 1;
                                   g->interactable = true;
                                   g->blocksRaycasts = true;
                               }
                           }});
    // Added after the state change at the same time. Events run in list order, so the components
    // hear of it when the group is already interactable.
    if (!onShown.empty()) show.events.push_back({seconds, onShown, nullptr});
    controller->states["Show"] = show;

    Clip hide;
    hide.duration = seconds;
    hide.tracks.push_back(Track{{{0, 1}, {seconds, 0}}, alpha});
    hide.events.push_back({0, "", [ref] {
                               if (auto* g = ref.get()) g->interactable = false;
                           }});
    hide.events.push_back({seconds, "", [ref] {
                               if (auto* g = ref.get()) {
                                   g->alpha = 0;
                                   g->interactable = false;
                                   g->blocksRaycasts = false;
                               }
                           }});
    if (!onHidden.empty()) hide.events.push_back({seconds, onHidden, nullptr});
    controller->states["Hide"] = hide;

    // An empty `from` lets either trigger cut into a running fade, which restarts at the new
    // clip's first key. With both triggers set, one Advance enters Show and then Hide, so it ends
    // hiding.
    controller->transitions.push_back(Transition::OnTrigger("", "Show", "Show"));
    controller->transitions.push_back(Transition::OnTrigger("", "Hide", "Hide"));
    return controller;
}

}  // namespace engine
