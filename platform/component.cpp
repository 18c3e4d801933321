// Components: routines, invokes and deferred destruction.
#include "platform/component.h"

#include <cassert>

#include "platform/engine.h"
#include "platform/object.h"

namespace engine {

// Runs a component's routines on the current Scheduler with the component as their owner, so one
// call can stop them together. Delayed and repeating calls are such routines too, their handles
// also kept in invokes_. Destroy only marks and queues the component; the engine removes it later.
// Type numbers start at 1, since 0 means not attached.
ComponentTypeId component_detail::NextTypeId() {
    static std::atomic<ComponentTypeId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Component::~Component() {
    if (auto* s = Scheduler::current()) s->StopAllOf(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && object_ != nullptr && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    assert(Scheduler::current() && "StartRoutine needs a running engine: create an engine::Engine first");
    // Once destruction is pending the routine is dropped and the handle returned is invalid, which
    // InvokeRepeating checks for.
    if (destroyPending_ || lifetime_.alive() == false) return {};
    return Scheduler::current()->Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (auto* s = Scheduler::current()) s->Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    if (auto* s = Scheduler::current()) s->StopAllOf(this);
    invokes_.clear();
}

namespace {

Routine RepeatRoutine(std::function<void()> action, float delay, float period) {
    // Delay 2 and period 5 run the action at about 2, 7 and 12 seconds; period 0 ends after the
    // first run, which Invoke relies on.
    co_await WaitForSeconds{delay};
    for (;;) {
        action();
        if (period <= 0) co_return;
        co_await WaitForSeconds{period};
    }
}

}  // namespace

RoutineHandle Component::InvokeRepeating(std::function<void()> action, float delay, float period) {
    auto handle = StartRoutine(RepeatRoutine(std::move(action), delay, period));
    if (handle.valid()) invokes_.push_back(handle);
    return handle;
}

RoutineHandle Component::Invoke(std::function<void()> action, float delay) {
    return InvokeRepeating(std::move(action), delay, 0);
}

void Component::CancelInvoke() {
    for (auto& handle : invokes_) StopRoutine(handle);
    invokes_.clear();
}

bool Component::IsInvoking() const {
    // Finished calls leave their handles in the list, so a non-empty list alone proves nothing.
    for (const auto& handle : invokes_) {
        if (handle.running()) return true;
    }
    return false;
}

void Component::NoteDrawChange() const {
    if (object_ != nullptr) object_->NoteDrawChange();
}

void Component::Destroy() {
    // A repeated call must not queue the component twice.
    if (destroyPending_) return;
    NoteDrawChange();
    destroyPending_ = true;
    if (auto* e = Engine::current()) e->QueueDestroy(this);
}

}  // namespace engine
