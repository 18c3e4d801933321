// Scrolling by hand: the wheel, and drags of the mouse or a finger, move the scroll view
// under the pointer; a flick carries on for a moment (the scroll view's inertia). A press
// that turned into a drag is not a tap on the button where it started.
#pragma once

#include "platform/input.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace engine {

// The scroll view that a press at this canvas point would scroll: the one holding the
// topmost widget there, skipping groups that let input through. Null when a widget outside
// any scroll view (a popup, a bar) lies on top.
ScrollView* ScrollViewAt(Vec2 point);

class ScrollRouter {
public:
    // Pointer travel, in canvas units, after which a press becomes a drag.
    static constexpr float kDragThreshold = 24;
    // Canvas units one wheel notch scrolls.
    static constexpr float kWheelStep = 160;

    // Once per frame, after the input was gathered and before presses are routed. Moves the
    // scroll views; when a drag ends, moves the release away from every widget so that it
    // presses nothing.
    void Route(InputFrame& input, float frameSeconds);

    bool dragging() const { return dragging_; }

private:
    Ref<ScrollView> target_;
    Vec2 downAt_;
    float travel_ = 0;
    float flickSpeed_ = 0;  // recent drag speed, canvas units a second
    bool dragging_ = false;
};

}  // namespace engine
