// A test harness for the game's own tests: a headless engine with a temporary data
// directory, a fake device clock, seeded random numbers and the log captured. Tests build a
// scene, step frames, press buttons by object path and read label texts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

namespace engine {

class Harness {
public:
    struct Options {
        std::uint32_t seed = 1;
        int utcOffsetSeconds = 0;
        // A data directory of the caller's (kept afterwards), to run the game again on the
        // files an earlier harness left; empty: a fresh temporary one, removed at the end.
        std::filesystem::path dataDir;
        // The device clock's start; 0 keeps the fake clock's default.
        std::int64_t clockUtcTicks = 0;
    };
    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    FakeClock& clock() { return clock_; }
    LogCapture& log() { return log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Frames of the given real duration (the time scale applies on top).
    void Step(int frames = 1, float frameSeconds = 1.0f / 60);
    // Enough frames of `frameSeconds` to cover `seconds`.
    void StepSeconds(float seconds, float frameSeconds = 1.0f / 60);
    // Moves the device clock (local and UTC) by hand.
    void AdvanceClock(double seconds) { clock_.Advance(seconds); }

    // Presses the button at the path as a finger would, without hit-testing geometry; false
    // (with a failure note in the log) when there is no such interactable button.
    bool Press(std::string_view path);
    // The key goes down in the next stepped frame.
    void PressKey(Key key);
    // A tap at a canvas point in the next stepped frame (routed through the hit test).
    void Tap(Vec2 point);

    Object* Find(std::string_view path) const;
    // The label text at the path (on the object or its first labelled descendant); empty
    // when there is none.
    std::string Text(std::string_view path) const;
    bool IsActive(std::string_view path) const;

private:
    LogCapture log_;
    FakeClock clock_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = true;
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
