// Components: behaviour attached to an object, called by the engine through named
// lifecycle calls.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class Object;
class Component;

// A small number for each component class, handed out the first time one is made, so that
// finding a component of a class is a comparison instead of a walk through its type's bases.
using ComponentTypeId = std::uint32_t;
namespace component_detail {
constexpr ComponentTypeId kMaxTypeIds = 512;
ComponentTypeId NextTypeId();
template <class T>
ComponentTypeId TypeIdOf() {
    static const ComponentTypeId id = NextTypeId();
    return id;
}
// For one queried class T: whether the components of each exact class are T's (0 not yet
// known, 1 yes, 2 no), learnt once per exact class.
template <class T>
std::array<std::atomic<std::uint8_t>, kMaxTypeIds>& KindTable() {
    static std::array<std::atomic<std::uint8_t>, kMaxTypeIds> table{};
    return table;
}
}  // namespace component_detail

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
    void SetEnabled(bool enabled) {
        if (enabled_ == enabled) return;
        enabled_ = enabled;
        NoteDrawChange();
    }
    // What the component shows changed: its object is drawn again (see Object::NoteDrawChange).
    void NoteDrawChange() const;
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    // Destroyed this frame: gone at its end, and no longer found by GetComponent.
    bool destroyPending() const { return destroyPending_; }

    const Lifetime& lifetime() const { return lifetime_; }
    // The number of the component's own (most derived) class; 0 before it is attached.
    ComponentTypeId typeId() const { return typeId_; }

    // Whether the canvas draws something for components of a class: the classes that do say so.
    static constexpr bool kDrawsOnCanvas = false;

    // The component as a T, or null when it is not one.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
            const ComponentTypeId id = c->typeId_;
            if (id == component_detail::TypeIdOf<T>()) return static_cast<T*>(c);
            if constexpr (std::is_final_v<T>) {
                if (id != 0) return nullptr;
            }
            if (id == 0 || id >= component_detail::kMaxTypeIds) return dynamic_cast<T*>(c);
            auto& known = component_detail::KindTable<T>()[id];
            std::uint8_t kind = known.load(std::memory_order_relaxed);
            if (kind == 0) {
                kind = dynamic_cast<T*>(c) != nullptr ? 1 : 2;
                known.store(kind, std::memory_order_relaxed);
            }
            return kind == 1 ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);  // an interface beside Component: rare, off the drawing path
        }
    }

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
    ComponentTypeId typeId_ = 0;
    bool updates_ = true;  // its class has an Update of its own
    bool draws_ = false;   // its class puts something on the canvas
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool destroyCalled_ = false;
    std::uint64_t updatedIn_ = 0;  // the engine's update pass that last ran its Update
    std::vector<RoutineHandle> invokes_;
    Lifetime lifetime_;
};

}  // namespace engine
