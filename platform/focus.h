// Keyboard and pad focus: which button the keys act on, how Tab and the arrows move it, the
// keys that scroll a list, and the ring that shows it.
//
// A button can take the focus when a press would reach it: it is active, shown, interactable
// and nothing lies over it. A button of a scrolled list counts while the list itself is in
// reach, even when it is scrolled out of sight: focusing it scrolls it into view.
#pragma once

#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/ref.h"

namespace engine {

class Button;
class Object;
class ScrollView;
struct Rect;

// Whether a key press could land on the button now (see above).
bool CanTakeFocus(const Button& button);
// Every button that can take the focus, in reading order: top to bottom, then left to right;
// a scrolled list counts as one block where its viewport is, its buttons in their own order.
std::vector<Button*> FocusOrder();

class FocusNavigator {
public:
    // Canvas units the ring stands out from the focused button.
    static constexpr float kRingGap = 6;
    static constexpr float kRingWidth = 14;

    // Once a frame, before the updates: acts on the navigation keys of the frame, keeps the
    // focus on something that can take it and sets input.submit for Enter and Space.
    void Route(InputFrame& input);
    // After the layout, before drawing: places the ring around the focused button.
    void PlaceRing();

    Button* focused() const { return focused_.get(); }
    // The ring is shown once a navigation key or the pad was used, until the pointer is.
    bool ringShown() const { return ringShown_ && focusValid_ && focused_.get() != nullptr; }
    // Moves the focus there (scrolling it into view); the button it leaves is forgotten.
    void SetFocus(Button* button);
    // The focus goes there when the keys are in use (a tutorial step pointing at a button).
    void Suggest(Button* button);

private:
    void Move(Key key);
    void Step(int direction);
    void Spatial(Key key);
    void Scroll(Key key, float units);
    void Keep();
    void PressShortcut(Key key);
    ScrollView* ScrollTarget() const;
    void ShowRing(const Rect& around, bool shown);

    Ref<Button> focused_;
    Ref<Button> suggested_;
    Ref<ScrollView> refocusList_;  // a key scrolled it: the focus follows into what it shows
    // Buttons the focus left because something came over them, newest last: closing a popup
    // gives the focus back to the one it came from.
    struct Covered {
        Ref<Button> button;
        Vec2 at;  // where it was, for a neighbour to take over when it is gone
    };
    std::vector<Covered> covered_;
    bool engaged_ = false;   // the keys or the pad were used: keep a focus
    bool ringShown_ = false;
    bool focusValid_ = false;  // the focused button could take a press when last looked at
    int farWaits_ = 0;     // frames waited for something near a button that went
    int retryIn_ = 0;        // frames until the next look for a focus when none could take it
    Ref<Object> ring_;
    std::optional<Vec2> lastAt_;
    Ref<ScrollView> lastList_;    // the list it was in  // the middle of the focused button when last drawn
};

}  // namespace engine
