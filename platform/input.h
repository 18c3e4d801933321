// Input of the current frame: keys that went down, the primary pointer, the wheel.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Menu is the pad's Start; PreviousPage and NextPage its shoulder buttons. BackTab is
// Shift+Tab.
enum class Key {
    Escape, Space, Z, X, Enter, Up, Down, Left, Right,
    Tab, BackTab, PageUp, PageDown, Home, End, Menu, PreviousPage, NextPage
};

// The pad's buttons the game knows, as scripts name them: a, b, x, y, back, start,
// left-shoulder, right-shoulder, dpad-up, dpad-down, dpad-left, dpad-right.
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
std::optional<PadButton> PadButtonNamed(std::string_view name);
// What a pad button does: the key it stands for (A presses, B goes back, Start is Menu, the
// shoulders page, the D-pad moves the focus); none for those the game leaves alone.
std::optional<Key> KeyOfPadButton(PadButton button);

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// What the backend saw since the last frame. Positions are canvas units, y downwards.
struct InputFrame {
    std::vector<Key> keysDown;
    bool pointerDown = false;   // went down this frame
    bool pointerUp = false;     // went up this frame
    bool pointerHeld = false;   // is down now
    Vec2 pointer;
    float wheel = 0;            // canvas units to scroll, positive = content moves up
    Vec2 drag;                  // pointer movement while held, canvas units
    float scroll = 0;           // the pad's scrolling of the list in focus, canvas units
    bool submit = false;        // Enter or Space: a press for screens that take a tap anywhere
};

class Input {
public:
    static bool GetKeyDown(Key key);
    static bool GetPointerDown();
    static bool GetPointerUp();
    static Vec2 pointerPosition();
    // The pointer went down, or Enter or Space was pressed: what a screen that is passed by a
    // tap anywhere waits for.
    static bool GetAnyPress();
    static const InputFrame& frame();
};

}  // namespace engine
