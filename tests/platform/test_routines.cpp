// Timed tasks: when each kind of wait resumes, and that nothing resumes on a dead owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"

using namespace engine;

namespace {

// Tests start coroutines on a component and then move time by hand with engine.Tick, in frames of
// 0.1 s unless a test passes another length. StartRoutine runs a task up to its first co_await;
// after that, a tick resumes it once its wait is over. Progress is read from a log or counter that
// the task writes to. Time, scale and frame counts together decide when an entry appears.
class Host : public Component {};

struct RoutinesTest : ::testing::Test {
    // Members are initialised in order of declaration, so the engine exists before Object::Create
    // runs for host.
    Engine engine;
    Host* host = Object::Create("Host")->AddComponent<Host>();
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
};

// The log is held by reference across the waits, so the caller's vector must outlive the routine.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame{};
    log.push_back("second");
    co_await WaitForSeconds{0.25f};
    log.push_back("after 0.25 s");
}

}  // namespace

TEST_F(RoutinesTest, FirstStepRunsAtOnceAndGameSecondsFollowTheTimeScale) {
    std::vector<std::string> log;
    auto handle = host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
    // From here a 0.1 s frame adds 0.05 s of game time, so the 0.25 s wait takes five frames
    // instead of three.
    Time::SetTimeScale(0.5f);
    Frames(4);  // 0.2 s of game time
    EXPECT_EQ(log.size(), 2u);
    Frames(1);  // 0.25 s
    EXPECT_EQ(log.back(), "after 0.25 s");
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutinesTest, WaitsOfEveryKind) {
    std::vector<std::string> log;
    // The lambda captures nothing and gets its data as parameters, because parameters live in the
    // coroutine's frame while captures would stay in the lambda object. The flag is a reference so
    // that the waiting task sees it change.
    auto routine = [](std::vector<std::string>& log, const bool& flag) -> Routine {
        co_await WaitForSecondsRealtime{0.25f};
        log.push_back("real");
        co_await WaitUntil{[&flag] { return flag; }};
        log.push_back("until");
        co_await WaitForEndOfFrame{};
        log.push_back("end of frame");
    };
    bool flag = false;
    Time::SetTimeScale(0);  // real-time waits ignore the scale
    host->StartRoutine(routine(log, flag));
    // Two frames make 0.2 s of real time, short of 0.25 s; the third passes it.
    Frames(2);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    Frames(3);
    EXPECT_EQ(log.size(), 1u);
    flag = true;
    // One frame is enough for both entries: the condition is found true, and the end of that same
    // frame ends the next wait.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "until", "end of frame"}));
}

TEST_F(RoutinesTest, AwaitingAnotherTaskAndStoppingIt) {
    std::vector<std::string> log;
    auto worker = [](std::vector<std::string>& log) -> Routine {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    };
    auto waiter = [](std::vector<std::string>& log, RoutineHandle h) -> Routine {
        co_await h;
        log.push_back("worker done");
    };
    RoutineHandle w = host->StartRoutine(worker(log));
    host->StartRoutine(waiter(log, w));
    // The worker logs once when started and once in each of the two frames, which gives the three
    // ticks.
    Frames(2);
    host->StopRoutine(w);
    // Stopping counts as finishing for a task that awaits the handle: the waiter goes on by the
    // next frame, and the worker adds no further tick.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "tick", "worker done"}));
}

TEST_F(RoutinesTest, NothingResumesOnADestroyedOrInactiveOwner) {
    // The routine touches its owner on every step: under ASan a resume after destroy fails.
    struct Counter : Component {
        int steps = 0;
    };
    Object* o = Object::Create("Owner");
    auto* counter = o->AddComponent<Counter>();
    auto loop = [](Counter* c) -> Routine {
        for (;;) {
            ++c->steps;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = counter->StartRoutine(loop(counter));
    Frames(2);
    // One step at the start and one in each of two frames.
    EXPECT_EQ(counter->steps, 3);
    o->SetActive(false);
    Frames(2);
    EXPECT_EQ(counter->steps, 3) << "an inactive owner pauses its tasks";
    o->SetActive(true);
    Frames(1);
    // Frames spent inactive are not made up for: one frame after waking gives one step.
    EXPECT_EQ(counter->steps, 4);
    o->Destroy();
    Frames(3);
    // The handle outlives its task and can still be asked, whereas counter must not be read after
    // Destroy().
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.scheduler().activeCount(), 0u);
}

TEST_F(RoutinesTest, InvokeRepeatingKeepsItsPeriodUntilCancelled) {
    int calls = 0;
    // The first call comes after 1.0 s and the next ones 0.5 s apart, so calls fall at 1.0, 1.5
    // and 2.0 s: three by the twentieth frame.
    host->InvokeRepeating([&] { ++calls; }, 1.0f, 0.5f);
    Frames(9);   // 0.9 s
    EXPECT_EQ(calls, 0);
    Frames(1);   // 1.0 s
    EXPECT_EQ(calls, 1);
    Frames(10);  // 2.0 s
    EXPECT_EQ(calls, 3);
    host->CancelInvoke();
    Frames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutinesTest, FrameDurationIsCappedAtAThirdOfASecond) {
    engine.Tick(5.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    Time::SetTimeScale(2);
    // This frame is below the cap, so the scale of 2 simply doubles 0.1 s to 0.2 s.
    engine.Tick(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
}
