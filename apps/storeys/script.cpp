// Script parsing and the step runner.
#include "apps/storeys/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <csignal>
#include <sstream>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace desktop {
namespace {

using engine::Key;

// Ties a key's spelling in a script to the engine's key.
struct KeyName {
    const char* name;
    Key key;
};
// Names are single words, because ParseLine splits its arguments at blanks. The unknown-key
// message there spells this list out by hand, so change both together.
constexpr KeyName kKeys[] = {
    {"Escape", Key::Escape},  {"Space", Key::Space},     {"Z", Key::Z},         {"X", Key::X},
    {"Enter", Key::Enter},    {"Up", Key::Up},           {"Down", Key::Down},   {"Left", Key::Left},
    {"Right", Key::Right},    {"Tab", Key::Tab},         {"Shift+Tab", Key::BackTab},
    {"PageUp", Key::PageUp},  {"PageDown", Key::PageDown}, {"Home", Key::Home}, {"End", Key::End}};

// The result is a view into the caller's text and lives only as long as that text. The casts
// matter because isspace is undefined for negative char values, which bytes above 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be one number: "2.5" passes, "2.5s" does not. from_chars also reads "inf"
// and "nan", which the last test turns away. As out may be written before a refusal, use it only
// after true.
bool ToNumber(std::string_view s, double& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has, and would run past a shorter b.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The name becomes part of a file name. No slash gets through and a leading dot is refused, so
// "a/b" and ".." fail while "popup-open" passes.
bool ValidShotName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    }) && s.front() != '.';
}

// One line's step; an empty string when it parsed, else what is wrong with it.
std::string ParseLine(std::string_view command, std::string_view args, ScriptStep& step) {
    // The words serve steps with a fixed number of arguments. Press, expect-focus and the object
    // form of tap use the raw args instead, so their paths may hold spaces; a path after "until"
    // is one word.
    std::istringstream in{std::string(args)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Gives an empty string when the number of words is right, else the message to return. Call it
    // before indexing words, which may be empty.
    auto count = [&](std::size_t n, const char* usage) -> std::string {
        return words.size() == n ? "" : std::string("expected \"") + usage + "\"";
    };
    if (command == "wait" || command == "clock-advance" || command == "--clock-advance") {
        const bool wait = command == "wait";
        step.kind = wait ? StepKind::Wait : StepKind::ClockAdvance;
        if (auto e = count(1, wait ? "wait SECONDS" : "clock-advance SECONDS"); !e.empty()) return e;
        if (!ToNumber(words[0], step.number)) return "'" + words[0] + "' is not a number of seconds";
        // Only a wait is held to zero or more; clock-advance takes a negative number and passes it
        // on.
        if (wait && step.number < 0) return "cannot wait a negative time";
        return {};
    }
    if (command == "frames") {
        step.kind = StepKind::Frames;
        if (auto e = count(1, "frames COUNT"); !e.empty()) return e;
        // Comparing with the floor refuses fractions: 10 passes, while 2.5 and 0 do not.
        if (!ToNumber(words[0], step.number) || step.number < 1 || step.number != std::floor(step.number)) {
            return "'" + words[0] + "' is not a whole number of frames (1 or more)";
        }
        return {};
    }
    if (command == "press") {
        step.kind = StepKind::Press;
        step.text = std::string(Trim(args));
        return step.text.empty() ? "expected \"press OBJECT/PATH\"" : "";
    }
    if (command == "tap") {
        step.kind = StepKind::Tap;
        double unused = 0;
        const std::string path(Trim(args));
        // A slash, or a single word that is not a number, means an object: "tap Gallery" goes this
        // way. "tap 540 960" falls through to the point form, and so does "tap 540", which then
        // fails with the usage for two numbers.
        if (path.find('/') != std::string::npos || (words.size() == 1 && !ToNumber(words[0], unused))) {
            // "tap OBJECT/PATH": a real tap on the middle of a button, as a player's finger.
            step.kind = StepKind::TapObject;
            step.text = path;
            return {};
        }
        if (auto e = count(2, "tap X Y"); !e.empty()) return e;
        double x = 0, y = 0;
        if (!ToNumber(words[0], x) || !ToNumber(words[1], y)) return "tap needs two numbers (canvas units)";
        step.point = {static_cast<float>(x), static_cast<float>(y)};
        return {};
    }
    if (command == "key") {
        step.kind = StepKind::Key;
        // The path is saved and the words are cut down to the key's name, so the count and the
        // lookup below serve both forms. "key Tab until A/B" leaves just "Tab".
        if (words.size() == 3 && words[1] == "until") {
            step.kind = StepKind::KeyUntil;
            step.text = words[2];
            words.resize(1);
        }
        if (auto e = count(1, "key NAME [until OBJECT/PATH]"); !e.empty()) return e;
        for (const KeyName& k : kKeys) {
            if (EqualsIgnoringCase(words[0], k.name)) {
                step.key = k.key;
                return {};
            }
        }
        return "unknown key '" + words[0] +
               "' (Escape, Space, Z, X, Enter, Up, Down, Left, Right, Tab, Shift+Tab, PageUp, PageDown, Home, End)";
    }
    if (command == "pad") {
        step.kind = StepKind::Pad;
        // The sticks come before the button lookup because their step has another shape, with a
        // tilt and a time. The tilt travels in point.x and the time in number: "right-stick 0.8
        // 0.5" is a tilt of 0.8 held for half a second.
        if (!words.empty() && (words[0] == "left-stick" || words[0] == "right-stick")) {
            step.kind = StepKind::PadStick;
            step.rightStick = words[0] == "right-stick";
            if (auto e = count(3, "pad left-stick|right-stick TILT SECONDS"); !e.empty()) return e;
            double tilt = 0;
            if (!ToNumber(words[1], tilt) || tilt < -1 || tilt > 1) return "'" + words[1] + "' is not a tilt from -1 to 1";
            if (!ToNumber(words[2], step.number) || step.number <= 0) return "'" + words[2] + "' is not a time in seconds";
            step.point = {static_cast<float>(tilt), 0};
            return {};
        }
        // Shares its kind with "key ... until"; viaPad tells the runner which of the two devices
        // to press.
        if (words.size() == 3 && words[1] == "until") {
            step.kind = StepKind::KeyUntil;
            step.viaPad = true;
            step.text = words[2];
            words.resize(1);
        }
        if (auto e = count(1, "pad BUTTON [until OBJECT/PATH]"); !e.empty()) return e;
        if (const auto button = engine::PadButtonNamed(words[0])) {
            step.pad = *button;
            return {};
        }
        return "unknown pad button '" + words[0] +
               "' (a, b, x, y, back, start, left-shoulder, right-shoulder, dpad-up, dpad-down, dpad-left, "
               "dpad-right, left-stick, right-stick)";
    }
    if (command == "expect-focus") {
        step.kind = StepKind::ExpectFocus;
        step.text = std::string(Trim(args));
        return step.text.empty() ? "expected \"expect-focus OBJECT/PATH\"" : "";
    }
    if (command == "shot") {
        step.kind = StepKind::Shot;
        if (auto e = count(1, "shot NAME"); !e.empty()) return e;
        if (!ValidShotName(words[0])) return "shot name '" + words[0] + "' may hold only letters, digits, '-', '_', '.'";
        step.text = words[0];
        return {};
    }
    if (command == "pause" || command == "resume") {
        step.kind = command == "pause" ? StepKind::Pause : StepKind::Resume;
        return words.empty() ? "" : std::string(command) + " takes nothing after it";
    }
    if (command == "quit" || command == "kill") {
        step.kind = command == "quit" ? StepKind::Quit : StepKind::Kill;
        return words.empty() ? "" : std::string(command) + " takes nothing after it";
    }
    return "unknown step '" + std::string(command) + "'";
}

}  // namespace

// Stops at the first bad line, so a script with an error in its last line runs none of its steps.
// Blank and comment lines still count, which keeps the number in the message equal to the line in
// the file. A last line without a newline is read too, and Trim drops the carriage return of a
// CRLF ending.
std::optional<Script> ParseScript(std::string_view text, const std::string& fileName, std::string& error) {
    Script script{fileName, {}};
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        // Without a blank, substr takes the whole line as the command and args stays empty, as for
        // "quit".
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view command = line.substr(0, space);
        const std::string_view args = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        ScriptStep step;
        step.line = number;
        // A third line "jump high" in run.txt gives "run.txt:3: unknown step 'jump': jump high".
        if (std::string what = ParseLine(command, args, step); !what.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + what + ": " + std::string(line);
            return std::nullopt;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

namespace {
// About three seconds at the window's frame rate: longer than the random bonus takes to
// pass over a button.
constexpr int kCoveredFramesWaited = 180;
// Frames a pad step waits for the pad to be plugged in.
constexpr int kPadFramesWaited = 60;
// Presses a "key ... until" step makes before it gives up.
constexpr int kKeyPressesTried = 40;
}  // namespace

// The script is moved in and owned here, but the host is only referred to and must outlive the
// runner.
ScriptRunner::ScriptRunner(Script script, ScriptHost& host) : script_(std::move(script)), host_(host) {}

// Moving next_ to the end means no further step runs. A later Advance would then return Finished,
// so the caller has to act on Failed when it comes.
ScriptRunner::Status ScriptRunner::Fail(const ScriptStep& step, const std::string& what) {
    error_ = script_.fileName + ":" + std::to_string(step.line) + ": " + what;
    next_ = script_.steps.size();
    return Status::Failed;
}

// Call it once per frame while it returns NeedsFrame. A case that breaks is done and lets the next
// step run in the same call. A case that returns NeedsFrame either leaves next_ alone, to be
// entered again after the frame, or has moved it on itself so that the frame can deliver its
// input. The waiting fields carry over between calls and must be reset before a step ends, or the
// next one would start with its values.
ScriptRunner::Status ScriptRunner::Advance(engine::Engine& engine) {
    while (next_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[next_];
        switch (step.kind) {
            case StepKind::Wait:
                // Unscaled, so a script also waits through a sponsored break, which stops
                // the game's time.
                if (!waiting_) {
                    // The end is fixed on the first visit only; set again on each call, it would
                    // move ahead of the clock for ever. A wait of 2.5 begun at 10 ends at 12.5.
                    waiting_ = true;
                    waitUntil_ = engine::Time::unscaledTime() + step.number;
                }
                // A little slack for the float frame durations that add up to game time.
                if (engine::Time::unscaledTime() + 1e-6 < waitUntil_) return Status::NeedsFrame;
                waiting_ = false;
                break;
            case StepKind::Frames:
                if (!waiting_) {
                    waiting_ = true;
                    framesLeft_ = static_cast<int>(step.number);
                }
                // "frames 2" returns NeedsFrame with 2 and then 1 left, and the third call finds 0
                // and goes on, so exactly two frames run.
                if (framesLeft_-- > 0) return Status::NeedsFrame;
                waiting_ = false;
                break;
            case StepKind::Press: {
                // Looked up when the step runs, so the object must exist by then. The button is
                // pressed directly, with no pointer input, so something lying over it is not
                // noticed here as it is in a tap.
                engine::Object* target = engine.Find(step.text);
                if (target == nullptr) return Fail(step, "press: no object at '" + step.text + "'");
                auto* button = target->GetComponent<engine::Button>();
                if (button == nullptr) return Fail(step, "press: the object at '" + step.text + "' is not a button");
                if (!button->Press()) return Fail(step, "press: the button at '" + step.text + "' is not interactable");
                break;
            }
            case StepKind::Tap:
                host_.QueueTap(step.point);
                ++next_;
                return Status::NeedsFrame;  // the tap lands in the next frame
            case StepKind::TapObject: {
                engine::Object* target = engine.Find(step.text);
                if (target == nullptr) return Fail(step, "tap: no object at '" + step.text + "'");
                const engine::Rect box = engine::WorldRectOf(*target);
                const engine::Vec2 middle{box.x + box.w / 2, box.y + box.h / 2};
                // What a finger there would hit: the button itself, or something over it.
                const engine::Button* hit = engine::HitTestButton(middle);
                // A button that cannot be pressed now takes the tap and does nothing.
                const auto* own = target->GetComponent<engine::Button>();
                // Nothing hit is accepted only when the target is a button that is not
                // interactable. Any other miss counts as covered.
                const bool idle = hit == nullptr && own != nullptr && !own->IsInteractable();
                // The button hit must belong to the target object itself; one on a child or a
                // parent counts as something else.
                if (!idle && (hit == nullptr || &hit->object() != target)) {
                    // Something passing over it (the random bonus) is waited for, as a
                    // finger would; what stays on top fails the tap.
                    if (coveredFrames_++ < kCoveredFramesWaited) return Status::NeedsFrame;
                    coveredFrames_ = 0;
                    return Fail(step, "tap: '" + step.text + "' is covered or cannot be tapped there (hit: " +
                                          (hit ? hit->object().Path() : std::string("nothing")) + ")");
                }
                coveredFrames_ = 0;
                // Goes in as pointer input at the same point that was just tested, so move the two
                // together.
                host_.QueueTap(middle);
                ++next_;
                return Status::NeedsFrame;
            }
            case StepKind::Key:
                host_.QueueKey(step.key);
                ++next_;
                return Status::NeedsFrame;
            case StepKind::KeyUntil: {
                const engine::Object* target = engine.Find(step.text);
                if (target == nullptr) return Fail(step, "until: no object at '" + step.text + "'");
                const engine::Button* focused = engine.focus().focused();
                // Checked before any press, so a focus already in place costs none. After a press
                // next_ stays put, and the next call sees where the focus went.
                if (focused != nullptr && &focused->object() == target) {
                    keyPresses_ = 0;
                    break;
                }
                // The fortieth press still gets its look at the focus: only the call after it,
                // with the focus still elsewhere, gives up.
                if (keyPresses_++ >= kKeyPressesTried) {
                    keyPresses_ = 0;
                    return Fail(step, "until: the focus never came to '" + step.text + "' (it is on " +
                                          (focused ? "'" + focused->object().Path() + "'" : std::string("nothing")) + ")");
                }
                if (step.viaPad) {
                    std::string why;
                    if (!host_.PadReady(why)) return Fail(step, "pad: " + (why.empty() ? "no pad plugged in yet" : why));
                    host_.PressPad(step.pad);
                } else {
                    host_.QueueKey(step.key);
                }
                return Status::NeedsFrame;
            }
            case StepKind::Pad:
            case StepKind::PadStick: {
                std::string why;
                // An empty reason means the pad may still come and is worth a frame, up to 60 of
                // them. A reason given fails the step at once.
                if (!host_.PadReady(why)) {
                    // Plugging a pad in takes the event loop a frame or two to see.
                    if (why.empty() && padFrames_++ < kPadFramesWaited) return Status::NeedsFrame;
                    padFrames_ = 0;
                    return Fail(step, "pad: " + (why.empty() ? std::string("the virtual pad never came") : why));
                }
                padFrames_ = 0;
                if (step.kind == StepKind::Pad) {
                    host_.PressPad(step.pad);
                    ++next_;
                    return Status::NeedsFrame;
                }
                // Held for the time given, then let go; the wait is the step's own.
                if (!waiting_) {
                    waiting_ = true;
                    waitUntil_ = engine::Time::unscaledTime() + step.number;
                    host_.TiltPad(step.rightStick, step.point.x);
                }
                if (engine::Time::unscaledTime() + 1e-6 < waitUntil_) return Status::NeedsFrame;
                waiting_ = false;
                host_.TiltPad(step.rightStick, 0);
                ++next_;
                // One more frame runs after the stick is let go, so the next step does not start
                // in the same frame as the release.
                return Status::NeedsFrame;
            }
            case StepKind::ExpectFocus: {
                const engine::Button* focused = engine.focus().focused();
                const engine::Object* target = engine.Find(step.text);
                if (target == nullptr) return Fail(step, "expect-focus: no object at '" + step.text + "'");
                // A single look with no waiting: a focus that takes a frame to move needs a step
                // before this one that runs frames. No focus at all fails as well.
                if (focused == nullptr || &focused->object() != target) {
                    return Fail(step, "expect-focus: the focus is on " +
                                          (focused ? "'" + focused->object().Path() + "'" : std::string("nothing")) +
                                          ", not on '" + step.text + "'");
                }
                break;
            }
            case StepKind::Shot: {
                std::string why;
                // No frame runs between a press and a shot that follows it directly. A script that
                // wants the result of the press in the picture puts a frames or wait step between
                // them.
                if (!host_.SaveShot(step.text, why)) return Fail(step, "shot " + step.text + ": " + why);
                break;
            }
            case StepKind::ClockAdvance:
                host_.AdvanceClock(step.number);
                break;
            case StepKind::Pause:
            case StepKind::Resume:
                // One call serves both steps, with true for pause and false for resume. The script
                // goes on in the same call.
                engine.NotifyPause(step.kind == StepKind::Pause);
                break;
            case StepKind::Quit:
                // Steps written after a quit are skipped, even if Advance is called again.
                next_ = script_.steps.size();
                return Status::Quit;
            case StepKind::Kill:
                // SIGKILL cannot be caught, so no destructor, exit handler or buffered write gets
                // its turn.
                std::raise(SIGKILL);
                break;
        }
        // Reached only through a break; the cases that return after queueing input move next_
        // themselves, and doing both would skip a step.
        ++next_;
    }
    return Status::Finished;
}

// The flag is needed because a point alone cannot say whether a tap was queued. There is room for
// one tap a frame: a second replaces the first, while queued keys add up.
void ScriptedInput::QueueTap(engine::Vec2 point) {
    pending_.pointer = point;
    tap_ = true;
}

// The inner backend goes first, so the script's keys join the real ones, and a queued tap replaces
// whatever the real pointer did in this frame.
void ScriptedInput::PollEvents(engine::Engine& engine, engine::InputFrame& input) {
    inner_.PollEvents(engine, input);
    input.keysDown.insert(input.keysDown.end(), pending_.keysDown.begin(), pending_.keysDown.end());
    if (tap_) {
        input.pointer = pending_.pointer;
        // Down and up in the same frame make a whole tap, with nothing left held for the next one.
        input.pointerDown = input.pointerUp = true;
        input.pointerHeld = false;
    }
    // Emptied after each poll, so queued input is delivered once. Without this, a key would be
    // pressed again in every later frame.
    pending_ = engine::InputFrame{};
    tap_ = false;
}

}  // namespace desktop
