// Animation controllers: named triggers and bools choose between states; each state plays a
// small clip of property tracks and timed events that call a named operation of the
// object's components (Component::OnAnimationEvent).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"

namespace engine {

class FadeGroup;

struct Keyframe {
    float time = 0;
    float value = 0;
};

// A property track: keyframes, linearly interpolated, handed to `apply` every frame.
struct Track {
    std::vector<Keyframe> keys;
    std::function<void(float)> apply;
    float Sample(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string operation;            // sent to the components of the animator's object
    std::function<void()> action;     // or run directly
};

struct Clip {
    float duration = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;
};

// Moves to state `to` when the trigger fires (or the bool holds), from `from` ("" = any).
struct Transition {
    std::string from;
    std::string to;
    std::string trigger;     // set and consumed
    std::string boolName;    // or a bool condition
    bool boolValue = true;
    bool atEnd = false;      // or when `from` finished playing

    static Transition OnTrigger(std::string from, std::string to, std::string trigger);
    static Transition OnBool(std::string from, std::string to, std::string boolName, bool value);
    static Transition AtEnd(std::string from, std::string to);
};

struct AnimatorController {
    std::string initialState;
    std::map<std::string, Clip> states;
    std::vector<Transition> transitions;
};

class Animator : public Component, public FrameHook {
public:
    std::shared_ptr<const AnimatorController> controller;

    void Awake() override;
    void OnDestroy() override;
    void OnAnimate() override;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    const std::string& currentState() const { return state_; }
    float stateTime() const { return time_; }
    // Advances by dt seconds (the engine does it every frame with the scaled frame time).
    void Advance(float dt);

private:
    void Enter(const std::string& state);
    bool TryTransition(bool finished);
    void Fire(const Clip& clip, float from, float to);
    // The current state's clip, looked up again only when the state or the controller changed.
    const Clip* CurrentClip();

    std::string state_;
    const Clip* clip_ = nullptr;
    const AnimatorController* clipFrom_ = nullptr;  // the controller clip_ was looked up in
    bool triggerSet_ = false;  // some trigger may be set and not consumed; false: none is
    // The controller under which the last look for a transition found none to take, while
    // playing and once the clip has ended. Until a trigger or bool is set or the state
    // changes, looking again would find none either. Held, so another controller made later
    // at the same address is not taken for it.
    std::shared_ptr<const AnimatorController> settledUnder_, settledAtEndUnder_;
    float time_ = 0;
    bool entered_ = false;
    std::map<std::string, bool> triggers_;
    std::map<std::string, bool> bools_;
};

// The popups' controller: "Hidden" at rest; trigger "Show" fades the group from 0 to 1 and
// makes it interactable and input-blocking at the end; trigger "Hide" does the reverse
// (interaction off at once, input released at the end). `onShown` / `onHidden` name the
// operations sent when each clip ends ("" for none).
std::shared_ptr<AnimatorController> MakeShowHideController(FadeGroup* group, float seconds = 0.2f,
                                                           const std::string& onShown = "",
                                                           const std::string& onHidden = "");

}  // namespace engine
