// The keys' focus: what can take it, the reading order through bars and a scrolled list,
// the arrows, Enter, list scrolling, popups taking the focus and giving it back, the ring.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/focus.h"
#include "platform/object.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// Places a button by its top left corner and gives it an image, then optionally counts its clicks.
// The handler keeps the pointer itself, so the counter must outlive the button's last click.
Button* MakeButton(Object* parent, const std::string& name, Rect r, int* presses = nullptr) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(r.x, r.y, r.w, r.h);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    if (presses != nullptr) b->onClick += [presses] { ++*presses; };
    return b;
}

// A tower-like screen: a top bar with two buttons, a list of ten rows of which three show, a
// bottom bar, and a popup (hidden) with a backdrop and two buttons.
class FocusScreen : public ::testing::Test {
protected:
    // The content is 2000 high, ten rows of 200, behind a viewport of 600, so the list can scroll
    // by 1400. The popup is a root object of its own, made after the canvas, and the closing tick
    // gives the tests a screen that has been through one frame.
    FocusScreen() {
        Object* canvas = Object::Create("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        top[0] = MakeButton(canvas, "TopA", {40, 20, 200, 100});
        top[1] = MakeButton(canvas, "TopB", {800, 20, 200, 100}, &topBPresses);
        Object* list = Object::Create("List", canvas);
        list->AddComponent<RectTransform>()->PlaceTopLeft(0, 200, 1080, 600);
        list->AddComponent<Image>();  // its background catches drags
        scroll = list->AddComponent<ScrollView>();
        scroll->viewport = list->GetComponent<RectTransform>();
        Object* content = Object::Create("Content", list);
        auto* contentRect = content->AddComponent<RectTransform>();
        contentRect->sizeDelta = {0, 2000};
        scroll->content = contentRect;
        for (int i = 0; i < 10; ++i) {
            Object* row = Object::Create("Row" + std::to_string(i), content);
            row->AddComponent<RectTransform>()->PlaceTopLeft(0, i * 200.0f, 1080, 200);
            rows.push_back(MakeButton(row, "Go", {100, 50, 300, 100}));
        }
        bottom = MakeButton(canvas, "Bottom", {440, 1780, 200, 100});
        popup = Object::Create("Popup");
        popup->AddComponent<RectTransform>()->Stretch();
        popup->AddComponent<Image>();  // the backdrop takes every press
        popupButtons[0] = MakeButton(popup, "Close", {800, 400, 120, 120});
        popupButtons[1] = MakeButton(popup, "Ok", {300, 900, 400, 150});
        popup->SetActive(false);
        engine.Tick(1.0 / 60);
    }
    // Puts the keys into the frame's input and runs one frame, so whatever they cause has happened
    // on return.
    void Keys(std::vector<Key> keys) {
        engine.input().keysDown = std::move(keys);
        engine.Tick(1.0 / 60);
    }
    // Gives the full path because the row buttons are all named "Go" and differ by their parent
    // alone.
    std::string Focused() {
        const Button* b = engine.focus().focused();
        return b ? b->object().Path() : "nothing";
    }

    // First among the members, so it exists before the constructor's body creates objects and is
    // destroyed after the other members.
    Engine engine;
    Button* top[2] = {};
    std::vector<Button*> rows;
    Button* bottom = nullptr;
    Button* popupButtons[2] = {};
    Object* popup = nullptr;
    ScrollView* scroll = nullptr;
    int topBPresses = 0;
};

// There are 13 stops: two at the top, ten rows and the bottom. The 14th entry is therefore TopA
// again, and the loop's last Tab leaves the focus on TopB, from where two steps back pass TopA and
// arrive at the bottom.
TEST_F(FocusScreen, TabReadsBarsThenTheWholeListThenTheBottomAndWraps) {
    std::vector<std::string> seen;
    Keys({Key::Tab});  // the first key shows the focus where it starts
    for (int i = 0; i < 14; ++i) {
        seen.push_back(Focused());
        Keys({Key::Tab});
    }
    std::vector<std::string> want{"Canvas/TopA", "Canvas/TopB"};
    for (int i = 0; i < 10; ++i) want.push_back("Canvas/List/Content/Row" + std::to_string(i) + "/Go");
    want.push_back("Canvas/Bottom");
    want.push_back("Canvas/TopA");
    EXPECT_EQ(seen, want);
    Keys({Key::BackTab});
    Keys({Key::BackTab});
    EXPECT_EQ(Focused(), "Canvas/Bottom") << "Shift+Tab goes back over the start";
}

// From TopA nine Tabs lead over TopB to Row7, whose button lies 1450 to 1550 down the content, far
// below the 600 that show at first.
TEST_F(FocusScreen, AFocusedRowOutOfSightIsScrolledIntoView) {
    Keys({Key::Tab});
    for (int i = 0; i < 9; ++i) Keys({Key::Tab});  // TopB, then rows 0..7
    ASSERT_EQ(Focused(), "Canvas/List/Content/Row7/Go");
    // One more frame before measuring, so the rectangles are read after the scrolling has been
    // applied.
    engine.Tick(1.0 / 60);
    const Rect view = scroll->viewport->WorldRect();
    const Rect row = WorldRectOf(rows[7]->object());
    EXPECT_GE(row.y, view.y);
    EXPECT_LE(row.y + row.h, view.y + view.h);
    Keys({Key::Home});
    // The position runs from 1 at the top of the list to 0 at its end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 1);
    // Home moves the list at once, but the focus is looked at a frame later, when Row7 is out of
    // sight and Row1 is among the three rows showing.
    engine.Tick(1.0 / 60);
    EXPECT_EQ(Focused(), "Canvas/List/Content/Row1/Go") << "the focus follows into what the list shows";
    Keys({Key::End});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 0);
    // From the end, a page up must move the list by less than the whole 1400, so the position lies
    // strictly between the ends.
    Keys({Key::PageUp});
    EXPECT_GT(scroll->verticalNormalizedPosition, 0);
    EXPECT_LT(scroll->verticalNormalizedPosition, 1);
}

// Spoils one reachable button in six ways. It is checked before and after each, so the refusal can
// be put down to that change, and the reading order must leave it out as well.
TEST_F(FocusScreen, OnlyWhatAPressCouldReachTakesTheFocus) {
    struct Case {
        const char* what;
        std::function<void(Button&)> spoil;
    };
    const std::vector<Case> cases{
        {"disabled", [](Button& b) { b.interactable = false; }},
        {"hidden", [](Button& b) { b.object().SetActive(false); }},
        {"faded out", [](Button& b) { b.object().AddComponent<FadeGroup>()->alpha = 0; }},
        {"in a group refusing presses", [](Button& b) { b.object().AddComponent<FadeGroup>()->interactable = false; }},
        {"in a group letting presses through", [](Button& b) { b.object().AddComponent<FadeGroup>()->blocksRaycasts = false; }},
        {"covered", [](Button&) {
             // Covers the whole screen as a separate root made after the canvas; the button itself
             // is untouched, so what refuses it is what lies above it.
             Object* cover = Object::Create("Cover");
             cover->AddComponent<RectTransform>()->Stretch();
             cover->AddComponent<Image>();
         }},
    };
    for (const Case& c : cases) {
        // Fetched anew on each turn, because the end of the loop destroys this button and stores
        // another in its place.
        Button& victim = *top[1];
        EXPECT_TRUE(CanTakeFocus(victim)) << c.what;
        c.spoil(victim);
        engine.Tick(1.0 / 60);
        EXPECT_FALSE(CanTakeFocus(victim)) << c.what;
        const auto order = FocusOrder();
        EXPECT_EQ(std::find(order.begin(), order.end(), &victim), order.end()) << c.what;
        // A fresh button for the next case.
        victim.object().Destroy();
        engine.Tick(1.0 / 60);
        top[1] = MakeButton(engine.Find("Canvas"), "TopB", {800, 20, 200, 100});
        if (Object* cover = engine.Find("Cover")) cover->Destroy();
        engine.Tick(1.0 / 60);
    }
}

// The popup has two buttons, so two Tabs go from Close to Ok and round to Close again. Close comes
// first because it is higher up, although Ok lies further to the left.
TEST_F(FocusScreen, APopupTakesTheFocusAndClosingItGivesItBack) {
    Keys({Key::Tab});
    Keys({Key::Tab});
    ASSERT_EQ(Focused(), "Canvas/TopB");
    popup->SetActive(true);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(Focused(), "Popup/Close") << "first in the popup's reading order";
    Keys({Key::Tab});
    Keys({Key::Tab});
    EXPECT_EQ(Focused(), "Popup/Close") << "Tab stays in the popup: what is under it is covered";
    popup->SetActive(false);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(Focused(), "Canvas/TopB");
}

// Three Tabs after the first lead from TopA over TopB and Row0 to Row1. Either neighbour may take
// over when that row goes, since the test does not settle which.
TEST_F(FocusScreen, AButtonThatGoesHandsTheFocusToItsNeighbourAndADisabledOneIsSkipped) {
    Keys({Key::Tab});
    for (int i = 0; i < 3; ++i) Keys({Key::Tab});
    ASSERT_EQ(Focused(), "Canvas/List/Content/Row1/Go");
    rows[1]->object().parent()->Destroy();  // the row is made anew, say
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(Focused() == "Canvas/List/Content/Row0/Go" || Focused() == "Canvas/List/Content/Row2/Go")
        << Focused();
    rows[3]->interactable = false;
    // With one row gone and one disabled, 11 stops remain, so 14 Tabs go round at least once and
    // would meet Row3 if it were still a stop.
    for (int i = 0; i < 14; ++i) {
        Keys({Key::Tab});
        EXPECT_NE(Focused(), "Canvas/List/Content/Row3/Go");
    }
}

TEST_F(FocusScreen, EnterPressesTheFocusedButtonAndTellsScreensThatTakeAnyPress) {
    Keys({Key::Enter});
    EXPECT_EQ(Focused(), "Canvas/TopA") << "the first Enter only shows the focus";
    Keys({Key::Tab});
    for (const Key key : {Key::Enter, Key::Space}) {
        InputFrame& input = engine.input();
        input.keysDown = {key};
        // Calls Route directly instead of running a frame, so the submit flag can be read as Route
        // left it.
        engine.focus().Route(input);
        EXPECT_TRUE(input.submit);
        // Clears the frame, or the flag and key from Enter would still be there when Space is
        // tried.
        input = InputFrame{};
    }
    EXPECT_EQ(topBPresses, 2);
}

// The first key of the test already presses the button, whereas a first Enter merely shows the
// focus. The popup is opened with no frame in between, so reachability has to be judged when the
// key arrives.
TEST_F(FocusScreen, AShortcutPressesItsButtonOnlyWhileAPressCouldReachIt) {
    int presses = 0;
    Button* next = MakeButton(engine.Find("Canvas"), "Next", {400, 20, 200, 100}, &presses);
    next->shortcut = Key::NextPage;
    Keys({Key::NextPage});
    EXPECT_EQ(presses, 1);
    popup->SetActive(true);
    Keys({Key::NextPage});
    EXPECT_EQ(presses, 1) << "under a popup";
}

TEST_F(FocusScreen, TheRingShowsAroundTheFocusForKeysAndGoesWithThePointer) {
    Keys({Key::Tab});
    // The ring is found under the persistent root, not under the focused button, so its place has
    // to be worked out from the button's rectangle.
    Object* ring = engine.persistentRoot().Find("FocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf());
    const Rect around = WorldRectOf(*ring->child(0)->child(0));  // the dark frame's top side
    const Rect button = WorldRectOf(top[0]->object());
    EXPECT_LT(around.x, button.x);
    EXPECT_LT(around.y + around.h, button.y + 1) << "the ring lies outside the button";
    engine.input().pointerDown = true;
    // This point is outside the screen and hits no button: the pointer going down is enough to
    // hide the ring.
    engine.input().pointer = {-10, -10};
    engine.Tick(1.0 / 60);
    EXPECT_FALSE(ring->activeSelf());
}

// The centres show the trap: from TopLeft at (200, 150), Near at (400, 260) is about 228 away and
// TopRight at (800, 150) is 600 away, yet Right must choose TopRight because it is in the same
// row.
TEST(FocusArrows, MoveToWhatLinesUpBeforeWhatIsMerelyNear) {
    Engine engine;
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    MakeButton(canvas, "TopLeft", {100, 100, 200, 100});
    MakeButton(canvas, "TopRight", {700, 100, 200, 100});
    MakeButton(canvas, "Near", {350, 230, 100, 60});  // nearer, but off the row and the column
    MakeButton(canvas, "BottomLeft", {100, 700, 200, 100});
    MakeButton(canvas, "BottomRight", {700, 700, 200, 100});
    // Runs one frame with the key and names the focused button. It dereferences the focus
    // unchecked, so something must have it by then; the opening Tab sees to that.
    auto keys = [&](Key k) {
        engine.input().keysDown = {k};
        engine.Tick(1.0 / 60);
        return engine.focus().focused()->object().name();
    };
    EXPECT_EQ(keys(Key::Tab), "TopLeft");
    struct Step {
        Key key;
        const char* want;
    };
    // Goes once round the four corners. The second Up finds nothing above TopLeft, and the focus
    // stays where it is instead of wrapping as Tab does.
    for (const Step& s : {Step{Key::Right, "TopRight"}, Step{Key::Down, "BottomRight"}, Step{Key::Left, "BottomLeft"},
                          Step{Key::Up, "TopLeft"}, Step{Key::Up, "TopLeft"}}) {
        EXPECT_EQ(keys(s.key), s.want);
    }
}

}  // namespace
