// Input of the current frame: keys that went down, the primary pointer, the wheel.
#pragma once

#include <vector>

namespace engine {

enum class Key { Escape, Space, Z, X, Enter, Up, Down, Left, Right };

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
};

class Input {
public:
    static bool GetKeyDown(Key key);
    static bool GetPointerDown();
    static bool GetPointerUp();
    static Vec2 pointerPosition();
    static const InputFrame& frame();
};

}  // namespace engine
