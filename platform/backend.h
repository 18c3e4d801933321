// What a backend implements for the engine: real time, input and lifecycle, drawing, audio.
// The headless backend (platform/headless/) draws nothing; the SDL backend (platform/sdl/)
// opens the window.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace engine {

class Engine;
class Object;
class AudioSource;

// Plays the engine's audio sources. A source keeps its place while muted.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void SetMuted(AudioSource& source, bool muted) = 0;
    virtual void Forget(AudioSource& source) = 0;  // the source is being destroyed
};

class Backend {
public:
    virtual ~Backend() = default;

    // Monotonic seconds; the engine takes frame durations from it.
    virtual double NowSeconds() = 0;
    // Fills the frame's input and reports lifecycle changes through engine.NotifyPause /
    // NotifyQuit.
    virtual void PollEvents(Engine& engine, InputFrame& input) = 0;
    // Draws the scene tree and then the persistent tree, each in child order.
    virtual void Draw(const Object& sceneRoot, const Object& persistentRoot) = 0;
    // Waits out the rest of the frame for the target frame rate (-1: as fast as possible).
    virtual void PaceFrame(int /*targetFrameRate*/) {}
    virtual void SetKeepScreenAwake(bool /*awake*/) {}
    // Shakes the pads that can, at 0..1 strength.
    virtual void Rumble(float /*strength*/, double /*seconds*/) {}
    virtual AudioOut* audio() { return nullptr; }
};

}  // namespace engine
