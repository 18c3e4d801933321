// Game time: the scaled duration of the current frame and the totals since start.
#pragma once

namespace engine {

class Time {
public:
    // A hang counts as at most this much real time in one frame.
    static constexpr float kMaxFrameDuration = 1.0f / 3.0f;

    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static double realtimeSinceStartup() { return state().realtime; }
    static int frameCount() { return state().frameCount; }
    static float timeScale() { return state().timeScale; }
    static void SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }

    // The engine advances the clock once per frame by the real time that passed.
    static void BeginFrame(double realSeconds);
    static void Reset() { state() = State{}; }

private:
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        double realtime = 0;
        int frameCount = 0;
        float timeScale = 1;
    };
    static State& state() {
        static State s;
        return s;
    }
};

inline void Time::BeginFrame(double realSeconds) {
    State& s = state();
    if (!(realSeconds >= 0)) realSeconds = 0;
    s.realtime += realSeconds;
    s.unscaledDeltaTime = realSeconds > kMaxFrameDuration ? kMaxFrameDuration : static_cast<float>(realSeconds);
    s.deltaTime = s.unscaledDeltaTime * s.timeScale;
    s.time += s.deltaTime;
    s.unscaledTime += s.unscaledDeltaTime;
    ++s.frameCount;
}

}  // namespace engine
