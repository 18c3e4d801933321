// Timed tasks as C++20 coroutines. A task belongs to a component; the scheduler resumes it
// on later frames and destroys it, never resuming it, once its owner is gone.
//
//   engine::Routine Blink(Label* label) {
//       for (;;) {
//           co_await engine::WaitForSeconds{0.5f};
//           ...
//       }
//   }
//   handle = component->StartRoutine(Blink(label));   // the first step runs at once
//
// Never capture a caller's temporaries by reference into a routine: its parameters are
// copied into its frame, references are not.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Routine;

// Names one started task. Stale handles are harmless: they read as not running.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool running() const;
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until, Task };

struct WaitState {
    WaitKind kind = WaitKind::None;
    int sinceFrame = 0;           // the frame the task went to sleep in
    double until = 0;             // game or real time to wake at
    std::function<bool()> predicate;
    std::uint64_t task = 0;       // the task waited for
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // The scheduler takes the coroutine frame over.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
WaitState MakeWait(WaitKind kind);
// Records what the suspending task waits for; the scheduler checks it every frame.
void Sleep(Routine::Handle h, WaitState wait);
RoutineHandle StartChild(Routine::Handle parent, Routine child);

template <class Derived>
struct AwaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame's task phase.
struct NextFrame : detail::AwaitBase<NextFrame> {
    void await_suspend(Routine::Handle h) const;
};
// Resume once this many seconds of game time (scaled by the time scale) have passed.
struct WaitForSeconds : detail::AwaitBase<WaitForSeconds> {
    float seconds = 0;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
// Resume once this many seconds of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime : detail::AwaitBase<WaitForSecondsRealtime> {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
// Resume after this frame was drawn.
struct WaitForEndOfFrame : detail::AwaitBase<WaitForEndOfFrame> {
    void await_suspend(Routine::Handle h) const;
};
// Resume in the first task phase, from the next frame on, where the predicate holds.
struct WaitUntil : detail::AwaitBase<WaitUntil> {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) const;
};

// `co_await handle` waits until that task has finished (or was stopped).
struct AwaitTask : detail::AwaitBase<AwaitTask> {
    RoutineHandle task;
    bool await_ready() const noexcept { return !task.running(); }
    void await_suspend(Routine::Handle h) const;
};
inline AwaitTask operator co_await(RoutineHandle handle) { return AwaitTask{{}, handle}; }

// `co_await SubRoutine()` starts the sub-task for the same owner and waits for it.
struct AwaitRoutine : detail::AwaitBase<AwaitRoutine> {
    Routine routine;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
};
inline AwaitRoutine operator co_await(Routine&& routine) { return AwaitRoutine{{}, std::move(routine), {}}; }

// Runs every task. One per engine; the frame loop calls its phases.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    static Scheduler* current();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t activeCount() const;

    // Frame phases: the task phase and the end-of-frame phase.
    void RunTaskPhase();
    void RunEndOfFramePhase();

private:
    struct Task;
    friend void detail::Sleep(Routine::Handle, WaitState);
    friend RoutineHandle detail::StartChild(Routine::Handle, Routine);

    Task* Find(std::uint64_t id) const;
    Task* FindByHandle(Routine::Handle h) const;
    void Resume(Task& task);
    bool ShouldWake(const Task& task, bool endOfFrame) const;
    void RunPhase(bool endOfFrame);
    void Sweep();

    std::vector<std::unique_ptr<Task>> tasks_;
    std::uint64_t lastId_ = 0;
    int depth_ = 0;  // > 0 while a phase or a first step is running
};

}  // namespace engine
