// Script mode: a file of steps that drives the game and takes screenshots, for automation
// and for looking at screens under a virtual display.
//
//   # comments and blank lines are skipped
//   wait 2.5                  seconds of game time, whatever its scale
//   frames 10                 frames
//   press Gallery/BottomBar/Managers   presses the button at an object path
//   tap 540 960               a tap at a canvas point (1080 x 1920 units)
//   key Tab                   Escape, Space, Z, X, Enter, Up, Down, Left, Right, Tab,
//                             Shift+Tab, PageUp, PageDown, Home or End, through the window's
//                             event queue as the keyboard's would go
//   key Tab until OBJECT/PATH the key again and again (a frame apart, 40 at most) until the
//                             focus is on the button at that path
//   pad a                     a button of a virtual pad (a, b, x, y, back, start,
//                             left-shoulder, right-shoulder, dpad-up, dpad-down, dpad-left,
//                             dpad-right), through SDL's game controllers as a real pad's
//   pad dpad-left until OBJECT/PATH   the same with a pad button
//   pad right-stick 0.8 0.5   tilts a stick (left-stick or right-stick) that far down (-1..1,
//                             up is negative) for that many seconds
//   expect-focus OBJECT/PATH  fails unless the keys' focus is on the button at that path
//   shot popup-open           writes popup-open.png into the screenshot folder
//   clock-advance 3600        moves the device clock on by seconds
//   pause / resume            the app goes to the background / comes back
//   quit                      leaves through the game's normal quit path
//   kill                      ends the program at once with SIGKILL, saving nothing, as a
//                             system that reclaims a backgrounded game does
//
// An unknown step, a bad argument or a path that names no button stops the script with an
// error that names the file and the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"

namespace engine {
class Engine;
}

namespace desktop {

enum class StepKind {
    Wait, Frames, Press, Tap, TapObject, Key, KeyUntil, Pad, PadStick, ExpectFocus, Shot, ClockAdvance, Pause, Resume,
    Quit, Kill
};

struct ScriptStep {
    StepKind kind = StepKind::Quit;
    int line = 0;
    double number = 0;  // seconds (wait, clock-advance) or frames
    std::string text;   // object path (press) or shot name
    engine::Vec2 point;
    engine::Key key = engine::Key::Escape;
    engine::PadButton pad = engine::PadButton::A;
    bool rightStick = false;  // pad stick steps: which stick
    bool viaPad = false;      // an "until" step pressing a pad button, not a key
};

struct Script {
    std::string fileName;
    std::vector<ScriptStep> steps;
};

// The steps of a script text, or nullopt with `error` set to "FILE:LINE: what is wrong".
std::optional<Script> ParseScript(std::string_view text, const std::string& fileName, std::string& error);

// What a script needs from the program around it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Input that reaches the game in the next frame.
    virtual void QueueKey(engine::Key key) = 0;
    virtual void QueueTap(engine::Vec2 point) = 0;
    // The pad a script plays with: true once it is plugged in and can be used; false with
    // `error` empty while it is being plugged in, with `error` set when there can be none.
    virtual bool PadReady(std::string& error) = 0;
    virtual void PressPad(engine::PadButton button) = 0;
    virtual void TiltPad(bool rightStick, float value) = 0;
    // False with the reason when there is no picture to take (no window) or it cannot be written.
    virtual bool SaveShot(const std::string& name, std::string& error) = 0;
    virtual void AdvanceClock(double seconds) = 0;
};

class ScriptRunner {
public:
    enum class Status {
        NeedsFrame,  // run one frame, then call Advance again
        Finished,    // no steps left: the game plays on
        Quit,        // a quit step: leave through the normal quit path
        Failed,      // see error()
    };

    ScriptRunner(Script script, ScriptHost& host);

    // Runs the steps that take no time, up to the next one that needs frames.
    Status Advance(engine::Engine& engine);
    const std::string& error() const { return error_; }

private:
    Status Fail(const ScriptStep& step, const std::string& what);

    Script script_;
    ScriptHost& host_;
    std::size_t next_ = 0;
    bool waiting_ = false;  // the current wait or frames step has begun
    double waitUntil_ = 0;
    int framesLeft_ = 0;
    int coveredFrames_ = 0;  // frames the current tap step has waited for its button to clear
    int padFrames_ = 0;      // frames the current pad step has waited for the pad
    int keyPresses_ = 0;     // presses the current "key ... until" step has made
    std::string error_;
};

// A backend in front of another that adds the input a script queued to the next frame.
class ScriptedInput final : public engine::Backend {
public:
    explicit ScriptedInput(engine::Backend& inner) : inner_(inner) {}

    void QueueKey(engine::Key key) { pending_.keysDown.push_back(key); }
    void QueueTap(engine::Vec2 point);

    double NowSeconds() override { return inner_.NowSeconds(); }
    void PollEvents(engine::Engine& engine, engine::InputFrame& input) override;
    void Draw(const engine::Object& scene, const engine::Object& persistent) override { inner_.Draw(scene, persistent); }
    void PaceFrame(int targetFrameRate) override { inner_.PaceFrame(targetFrameRate); }
    void SetKeepScreenAwake(bool awake) override { inner_.SetKeepScreenAwake(awake); }
    engine::AudioOut* audio() override { return inner_.audio(); }

private:
    engine::Backend& inner_;
    engine::InputFrame pending_;
    bool tap_ = false;
};

}  // namespace desktop
