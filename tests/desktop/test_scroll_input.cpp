// Scrolling by wheel and drag, with inertia, and drags that must not press buttons.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/object.h"
#include "platform/sdl/scroll_input.h"
#include "platform/ui.h"

namespace engine {
namespace {

// One 60 Hz frame in seconds, given to both the router and the engine in Frame, so a gesture and
// the glide that follows it run on the same clock.
constexpr float kFrame = 1.0f / 60;

InputFrame Down(Vec2 at) {
    InputFrame f;
    f.pointerDown = f.pointerHeld = true;
    f.pointer = at;
    return f;
}
// dy is the movement during this one frame, not the distance since the press, and a negative value
// is upwards.
InputFrame Held(Vec2 at, float dy) {
    InputFrame f;
    f.pointerHeld = true;
    f.pointer = at;
    f.drag = {0, dy};
    return f;
}
InputFrame Up(Vec2 at) {
    InputFrame f;
    f.pointerUp = true;
    f.pointer = at;
    return f;
}
// Here units are canvas units rather than notches: 160 is expected to scroll by about 160, and
// positive goes further down the content.
InputFrame Wheel(Vec2 at, float units) {
    InputFrame f;
    f.pointer = at;
    f.wheel = units;
    return f;
}

// A scroll view at the top of the canvas, 600 high, over 20 rows of 200; row 0 holds a
// button.
class Scrolling : public ::testing::Test {
protected:
    Scrolling() {
        Object* view = Object::Create("View");
        view->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 600);
        scroll = view->AddComponent<ScrollView>();
        Object* viewport = Object::Create("Viewport", view);
        viewport->AddComponent<RectTransform>()->Stretch();
        Object* content = Object::Create("Content", viewport);
        auto* rect = content->AddComponent<RectTransform>();
        rect->StretchWidth(0, 0);
        auto* layout = content->AddComponent<VerticalLayout>();
        scroll->viewport = viewport->GetComponent<RectTransform>();
        scroll->content = rect;
        // The rows add up to 4000 units against a view of 600, which leaves ample room for the
        // drags of 200 and 300 below.
        for (int i = 0; i < 20; ++i) {
            Object* row = Object::Create("Row", content);
            row->AddComponent<RectTransform>()->sizeDelta = {0, 200};
            if (i == 0) {
                row->AddComponent<Image>();
                row->AddComponent<Button>()->onClick += [this] { ++presses; };
            }
        }
        // Applied only after the last row is added, so that the layout covers all twenty rows.
        layout->Apply();
        harness.Step();
    }

    // One frame of pointer input, routed as the backend does before the engine runs.
    void Frame(InputFrame input) {
        // Routing comes before the copy into the engine, so any change the router makes to the
        // frame is what the widgets get to see.
        router.Route(input, kFrame);
        harness.engine().input() = input;
        harness.Step(1, kFrame);
    }
    // Splits dy into equal steps: from y 500 with dy -300 over 10 frames, each frame moves -30 and
    // the last one is at y 200. The pointer is still down at the end, so a test that needs the
    // gesture finished must call Release.
    void Drag(Vec2 from, float dy, int frames) {
        Frame(Down(from));
        for (int i = 1; i <= frames; ++i) Frame(Held({from.x, from.y + dy * i / frames}, dy / frames));
    }
    void Release(Vec2 at) { Frame(Up(at)); }
    // Distance from the top in canvas units. The normalized position is 1 at the top and 0 at the
    // bottom, hence the 1 minus.
    float offset() const { return (1 - scroll->verticalNormalizedPosition) * scroll->scrollRange(); }

    Harness harness;
    ScrollRouter router;
    ScrollView* scroll = nullptr;
    int presses = 0;
};

TEST_F(Scrolling, DraggingUpMovesTheContentWithTheFinger) {
    Drag({500, 500}, -300, 10);
    EXPECT_NEAR(offset(), 300, 1);
    EXPECT_TRUE(router.dragging());
}

TEST_F(Scrolling, AFlickGlidesOnAndSlowsDown) {
    // Six frames of -50 each, a speed of 3000 units per second at the moment of release.
    Drag({500, 500}, -300, 6);
    Release({500, 200});
    const float released = offset();
    harness.Step(10, kFrame);
    const float after10 = offset();
    harness.Step(120, kFrame);
    const float settled = offset();
    // The view must already be at rest here. The check after this step compares for equality, so
    // even a tiny leftover movement would fail.
    harness.Step(10, kFrame);
    EXPECT_GT(after10, released + 50) << "it carries on after the release";
    EXPECT_GT(settled, after10);
    EXPECT_EQ(offset(), settled) << "and comes to rest";
    EXPECT_EQ(scroll->velocity, 0);
}

TEST_F(Scrolling, ADragStartedOnAButtonDoesNotPressIt) {
    // Starts at y 100, inside row 0 (0 to 200), and moves far enough, 200 units, to be a scroll
    // rather than a tap.
    Drag({500, 100}, -200, 5);
    Release({500, -100 + 200});
    EXPECT_EQ(presses, 0);
    // The content has moved up by now, so row 0 is no longer under this tap. The count of 1 at the
    // end also proves that this tap pressed nothing.
    Frame(Down({500, 150}));
    Release({500, 150});
    // Back to the top, so that row 0 and its button are under the pointer again for the real tap.
    scroll->verticalNormalizedPosition = 1;
    harness.Step();
    Frame(Down({500, 100}));
    Release({503, 102});
    EXPECT_EQ(presses, 1) << "a tap that wobbles a little is still a tap";
}

TEST_F(Scrolling, TheWheelScrollsTheViewUnderThePointerOnly) {
    Frame(Wheel({500, 1200}, 160));
    // A full second of frames, so that a glide started by mistake would have time to show.
    harness.Step(60, kFrame);
    EXPECT_EQ(offset(), 0) << "the pointer is below the view";
    Frame(Wheel({500, 300}, 160));
    harness.Step(120, kFrame);
    EXPECT_NEAR(offset(), 160, 8) << "one notch glides about its own distance";
}

TEST_F(Scrolling, AWidgetAboveTheViewTakesTheWheel) {
    Object* popup = Object::Create("Popup");
    popup->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, 1080, 1920);
    popup->AddComponent<Image>();  // a backdrop that catches presses
    EXPECT_EQ(ScrollViewAt({500, 300}), nullptr);
    // The point stays the same, so the changed answer comes from the group's flag alone.
    popup->AddComponent<FadeGroup>()->blocksRaycasts = false;  // a hidden popup lets input through
    EXPECT_EQ(ScrollViewAt({500, 300}), scroll);
}

}  // namespace
}  // namespace engine
