// Input of the current frame, read from the running engine.
#include "platform/input.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

// Answers questions about input from the one InputFrame that the running engine holds, and
// translates pad buttons from script names and into keys. The queries read that frame afresh and
// change nothing, so they agree with each other until something writes to it. They all go through
// Engine::Get(), while the two pad functions work without an engine.
const InputFrame& Input::frame() { return Engine::Get().input(); }

bool Input::GetKeyDown(Key key) {
    const auto& keys = frame().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetPointerDown() { return frame().pointerDown; }
bool Input::GetPointerUp() { return frame().pointerUp; }
Vec2 Input::pointerPosition() { return frame().pointer; }
// Keys count only through submit, which FocusNavigator::Route sets for Enter and Space, so the
// answer depends on Route having run.
bool Input::GetAnyPress() { return frame().pointerDown || frame().submit; }

namespace {
struct PadName {
    const char* name;
    PadButton button;
};
constexpr PadName kPadNames[] = {
    {"a", PadButton::A}, {"b", PadButton::B}, {"x", PadButton::X}, {"y", PadButton::Y},
    {"back", PadButton::Back}, {"start", PadButton::Start}, {"left-shoulder", PadButton::LeftShoulder},
    {"right-shoulder", PadButton::RightShoulder}, {"dpad-up", PadButton::DpadUp}, {"dpad-down", PadButton::DpadDown},
    {"dpad-left", PadButton::DpadLeft}, {"dpad-right", PadButton::DpadRight}};
}  // namespace

std::optional<PadButton> PadButtonNamed(std::string_view name) {
    // The match is exact, including case: "dpad-up" is found, "Dpad-Up" gives nullopt.
    for (const PadName& p : kPadNames) {
        if (name == p.name) return p.button;
    }
    return std::nullopt;
}

std::optional<Key> KeyOfPadButton(PadButton button) {
    switch (button) {
        case PadButton::A: return Key::Enter;
        case PadButton::B: return Key::Escape;
        case PadButton::Start: return Key::Menu;
        case PadButton::LeftShoulder: return Key::PreviousPage;
        case PadButton::RightShoulder: return Key::NextPage;
        case PadButton::DpadUp: return Key::Up;
        case PadButton::DpadDown: return Key::Down;
        case PadButton::DpadLeft: return Key::Left;
        case PadButton::DpadRight: return Key::Right;
        // X, Y and Back end here, as would a button added to the enum without a case of its own.
        default: return std::nullopt;
    }
}

}  // namespace engine
