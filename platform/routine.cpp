// The scheduler of timed tasks.
#include "platform/routine.h"

#include <algorithm>
#include <cassert>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/time.h"

namespace engine {

// Keeps the list of started coroutines and resumes each when what it waits for has come. Start
// takes over the frame and runs the first step; a co_await inside it stores a WaitState in the
// promise through Sleep, and the two frame phases read that state in ShouldWake and continue the
// task with Resume. Ending a task only marks it finished, and Sweep destroys marked frames once
// depth_ is back at zero, so a task can stop itself from within its own step. RoutineHandle finds
// its scheduler through g_current.
struct Scheduler::Task {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    std::weak_ptr<const char> ownerAlive;
    bool running = false;   // inside resume right now
    bool finished = false;  // done or stopped; the frame is destroyed at the next sweep
};

namespace {
Scheduler* g_current = nullptr;
}

bool RoutineHandle::running() const {
    return id != 0 && g_current != nullptr && g_current->IsRunning(*this);
}

Scheduler::Scheduler() {
    assert(g_current == nullptr && "Only one engine (and scheduler) may run at a time");
    g_current = this;
}

Scheduler::~Scheduler() {
    for (auto& task : tasks_) {
        if (task->handle) task->handle.destroy();
    }
    tasks_.clear();
    if (g_current == this) g_current = nullptr;
}

Scheduler* Scheduler::current() { return g_current; }

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto task = std::make_unique<Task>();
    // Counting starts at 1, which leaves 0 for the empty handle; appending in id order is what
    // Find's binary search relies on.
    task->id = ++lastId_;
    task->handle = handle;
    task->owner = owner;
    if (owner) task->ownerAlive = owner->lifetime().Watch();
    // This pointer stays good if the first step starts more tasks and the vector moves its
    // elements, since each Task lives on the heap.
    Task* raw = task.get();
    tasks_.push_back(std::move(task));
    // The first step runs at once, as part of the caller's step.
    ++depth_;
    Resume(*raw);
    --depth_;
    // Copied before the sweep, which frees the task if it already finished in its first step.
    const RoutineHandle result{raw->id};
    if (depth_ == 0) Sweep();
    return result;
}

void Scheduler::Stop(RoutineHandle handle) {
    if (Task* task = Find(handle.id)) task->finished = true;
    if (depth_ == 0) Sweep();
}

void Scheduler::StopAllOf(const Component* owner) {
    for (auto& task : tasks_) {
        if (task->owner == owner) task->finished = true;
    }
    if (depth_ == 0) Sweep();
}

// A stopped task reads as not running at once, even while its frame still waits for the sweep; a
// swept one is simply not found.
bool Scheduler::IsRunning(RoutineHandle handle) const {
    const Task* task = Find(handle.id);
    return task != nullptr && !task->finished;
}

std::size_t Scheduler::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

void Scheduler::RunTaskPhase() { RunPhase(false); }
void Scheduler::RunEndOfFramePhase() { RunPhase(true); }

Scheduler::Task* Scheduler::Find(std::uint64_t id) const {
    if (id == 0) return nullptr;
    // Ids rise with the position in the list, so a binary search finds them.
    auto it = std::lower_bound(tasks_.begin(), tasks_.end(), id,
                               [](const std::unique_ptr<Task>& t, std::uint64_t v) { return t->id < v; });
    return (it != tasks_.end() && (*it)->id == id) ? it->get() : nullptr;
}

Scheduler::Task* Scheduler::FindByHandle(Routine::Handle h) const {
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) {
        if ((*it)->handle == h) return it->get();
    }
    return nullptr;
}

void Scheduler::Resume(Task& task) {
    if (task.finished) return;
    if (task.owner != nullptr && task.ownerAlive.expired()) {
        task.finished = true;
        return;
    }
    // Cleared before resuming, because the next co_await writes its own wait during resume();
    // clearing afterwards would wipe it.
    task.handle.promise().wait = WaitState{};
    task.running = true;
    task.handle.resume();
    task.running = false;
    if (task.handle.done()) task.finished = true;
}

bool Scheduler::ShouldWake(const Task& task, bool endOfFrame) const {
    const WaitState& w = task.handle.promise().wait;
    // No frame check here: a task that went to sleep in this frame's task phase wakes at the end
    // of the same frame.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    const int frame = Time::frameCount();
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::NextFrame: return frame > w.sinceFrame;
        case WaitKind::GameSeconds: return frame > w.sinceFrame && Time::time() >= w.until;
        case WaitKind::RealSeconds: return frame > w.sinceFrame && Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Until: return frame > w.sinceFrame && (!w.predicate || w.predicate());
        case WaitKind::Task: return frame > w.sinceFrame && !IsRunning(RoutineHandle{w.task});
    }
    return true;
}

void Scheduler::RunPhase(bool endOfFrame) {
    ++depth_;
    // Tasks started during this phase wait for the next one.
    const std::size_t count = tasks_.size();
    // Resumed code may append to tasks_, so the loop goes by index; nothing is erased meanwhile,
    // because depth_ holds the sweep off.
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.finished) continue;
        if (task.owner != nullptr && task.ownerAlive.expired()) {
            task.finished = true;
            continue;
        }
        // Most tasks wait for a time or for the frame's end, and whether that has come needs
        // no look at the owner; a condition of the game's own is asked only of a task whose
        // owner runs.
        const bool asksTheGame = !endOfFrame && task.handle.promise().wait.kind == WaitKind::Until;
        if (!asksTheGame && !ShouldWake(task, endOfFrame)) continue;
        // An inactive or disabled owner pauses its tasks.
        if (task.owner != nullptr && !task.owner->isActiveAndEnabled()) continue;
        // A deadline stays fixed during a pause: a half-second wait that ran out meanwhile resumes
        // in the first task phase after the owner is enabled again.
        if (!asksTheGame || ShouldWake(task, endOfFrame)) Resume(task);
    }
    --depth_;
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ != 0) return;
    // Destroying a frame may run destructors that stop other tasks, so collect first.
    std::vector<Routine::Handle> dead;
    std::erase_if(tasks_, [&dead](const std::unique_ptr<Task>& t) {
        if (!t->finished || t->running) return false;
        dead.push_back(t->handle);
        return true;
    });
    // With depth_ raised, a Stop called from a frame's destructor only marks its task, which a
    // later sweep then removes.
    ++depth_;
    for (auto h : dead) h.destroy();
    --depth_;
}

namespace detail {

WaitState MakeWait(WaitKind kind) {
    WaitState w;
    w.kind = kind;
    return w;
}

void Sleep(Routine::Handle h, WaitState wait) {
    wait.sinceFrame = Time::frameCount();
    h.promise().wait = std::move(wait);
}

RoutineHandle StartChild(Routine::Handle parent, Routine child) {
    Scheduler* s = Scheduler::current();
    assert(s && "co_await of a routine needs a running engine");
    Component* owner = nullptr;
    // A parent the scheduler does not know gives the child no owner, so no component's end will
    // stop it.
    if (auto* task = s->FindByHandle(parent)) owner = task->owner;
    return s->Start(owner, std::move(child));
}

}  // namespace detail

void NextFrame::await_suspend(Routine::Handle h) const { detail::Sleep(h, detail::MakeWait(WaitKind::NextFrame)); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    WaitState w = detail::MakeWait(WaitKind::GameSeconds);
    // At game time 10 a wait of 0.5 ends in the first task phase, from the next frame on, whose
    // time is 10.5 or more.
    w.until = Time::time() + seconds;
    detail::Sleep(h, std::move(w));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    WaitState w = detail::MakeWait(WaitKind::RealSeconds);
    w.until = Time::realtimeSinceStartup() + seconds;
    detail::Sleep(h, std::move(w));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { detail::Sleep(h, detail::MakeWait(WaitKind::EndOfFrame)); }

void WaitUntil::await_suspend(Routine::Handle h) const {
    WaitState w = detail::MakeWait(WaitKind::Until);
    w.predicate = predicate;
    detail::Sleep(h, std::move(w));
}

void AwaitTask::await_suspend(Routine::Handle h) const {
    WaitState w = detail::MakeWait(WaitKind::Task);
    w.task = task.id;
    detail::Sleep(h, std::move(w));
}

bool AwaitRoutine::await_suspend(Routine::Handle h) {
    started = detail::StartChild(h, std::move(routine));
    if (!started.running()) return false;  // finished in its first step: go on at once
    // The child sits after its parent in the list, so a child that finishes in one task phase lets
    // the parent go on in the next.
    WaitState w = detail::MakeWait(WaitKind::Task);
    w.task = started.id;
    detail::Sleep(h, std::move(w));
    return true;
}

}  // namespace engine
