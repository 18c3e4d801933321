// Components: behaviour attached to an object, called by the engine through named
// lifecycle calls.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class Object;

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Created (on an object active in the hierarchy, or when it first becomes so).
    virtual void Awake() {}
    // Once, before the component's first Update.
    virtual void Start() {}
    // Every frame while the component is enabled and its object active in the hierarchy.
    virtual void Update() {}
    // Once, when the component or its object is destroyed (at the end of the frame).
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // An animation clip's timed event; return true when the name was handled.
    virtual bool OnAnimationEvent(std::string_view /*name*/) { return false; }

    Object& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    const Lifetime& lifetime() const { return lifetime_; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Calls `action` after `delay` seconds of game time, then every `period` seconds, until
    // CancelInvoke() or the component goes.
    RoutineHandle InvokeRepeating(std::function<void()> action, float delay, float period);
    // Calls `action` once after `delay` seconds of game time.
    RoutineHandle Invoke(std::function<void()> action, float delay);
    void CancelInvoke();
    bool IsInvoking() const;

    // Destroys the component alone, at the end of the frame.
    void Destroy();

protected:
    Component() = default;

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyCalled_ = false;
    std::vector<RoutineHandle> invokes_;
    Lifetime lifetime_;
};

}  // namespace engine
