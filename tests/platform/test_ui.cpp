// Widgets: rich text, rectangles and the list layout, button routing through fade groups,
// the show/hide animation.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

using namespace engine;

TEST(RichText, ColourAndBoldRunsAndUnknownTagsShownAsText) {
    const Color white{1, 1, 1, 1};
    // Six runs come out: "12", "+5", " ", "x", "<i>y</i>" and "r". The last colour tag has no
    // closing tag and still colours the text up to the end.
    const auto runs = ParseRichText("12<color=#8FFF64>+5</color> <b>x</b><i>y</i><color=#F00>r", white, false);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "12");
    EXPECT_EQ(runs[1].text, "+5");
    // Each pair of hex digits becomes value / 255: 8F is 143, so red is about 0.561, and 64 is
    // 100, so blue is about 0.392.
    EXPECT_FLOAT_EQ(runs[1].color.r, 0x8F / 255.0f);
    EXPECT_FLOAT_EQ(runs[1].color.g, 1.0f);
    EXPECT_FLOAT_EQ(runs[1].color.b, 0x64 / 255.0f);
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].text, "x");
    EXPECT_EQ(runs[4].text, "<i>y</i>") << "an unknown tag stays visible";
    EXPECT_EQ(runs[5].text, "r");
    // In the three-digit form one digit fills a channel: F gives 1 and 0 gives 0.
    EXPECT_EQ(runs[5].color, (Color{1, 0, 0, 1}));
    // GG is not hexadecimal, so the opening tag stays in the text, while its closing tag does not
    // show up in that run.
    EXPECT_EQ(ParseRichText("<color=#GG0000>z</color>", white, false)[0].text, "<color=#GG0000>z");
}

TEST(Layout, AnchorsPivotAndTheVerticalListSkipInactiveRows) {
    Engine engine;
    Object* panel = Object::Create("Panel");
    // Left, top, width, height. The height of 10 is a placeholder that the layout replaces with
    // the height of its rows.
    panel->AddComponent<RectTransform>()->PlaceTopLeft(40, 100, 1000, 10);
    auto* layout = panel->AddComponent<VerticalLayout>();
    layout->spacing = 10;
    layout->paddingTop = 5;
    Object* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = Object::Create("row" + std::to_string(i), panel);
        // Just the height is set here; the width of 1000 checked below is the panel's.
        rows[i]->AddComponent<RectTransform>()->sizeDelta.SetY(100);
    }
    // A hidden row takes up neither its height nor a gap. Row 0 starts at 100 + 5 = 105, and row 2
    // follows at 105 + 100 + 10 = 215, as if row 1 did not exist.
    rows[1]->SetActive(false);
    // The rows get their places during the tick, so the rectangles are read after it.
    engine.Tick(0.016);
    EXPECT_EQ(WorldRectOf(*rows[0]), (Rect{40, 105, 1000, 100}));
    EXPECT_EQ(WorldRectOf(*rows[2]), (Rect{40, 215, 1000, 100}));
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->sizeDelta->y, 5 + 100 + 10 + 100);

    auto* centred = Object::Create("Badge", rows[0])->AddComponent<RectTransform>();
    // y grows downwards, so anchor {1, 0} is the parent's top right corner, here (1040, 105). The
    // same pivot puts the badge's own top right corner there, hence x = 1040 - 50 = 990. No tick
    // is needed before reading it.
    centred->anchorMin = centred->anchorMax = {1, 0};
    centred->pivot = {1, 0};
    centred->sizeDelta = {50, 20};
    EXPECT_EQ(centred->WorldRect(), (Rect{990, 105, 50, 20}));
}

namespace {

// Builds a button at a fixed rectangle that counts its clicks. The handler keeps the pointer
// `presses`, so the counter must live as long as the button can be pressed.
Button* MakeButton(const char* name, Object* parent, Rect r, int* presses) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(r.x, r.y, r.w, r.h);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->onClick += [presses] { ++*presses; };
    return b;
}

// Press and release fall in the same frame, so a single tick carries the whole click.
void Tap(Engine& engine, Vec2 p) {
    engine.input().pointer = p;
    engine.input().pointerDown = engine.input().pointerUp = true;
    engine.Tick(0.016);
}

}  // namespace

// The point (150, 150) lies in both buttons, and the popup, created later, is on top. The counters
// are not reset between taps, so each check adds to the ones before it.
TEST(Buttons, TapsReachTheTopmostButtonUnlessAGroupRefusesOrLetsThrough) {
    Engine engine;
    int under = 0, over = 0;
    MakeButton("Under", nullptr, {0, 0, 500, 500}, &under);
    Object* popup = Object::Create("Popup");
    // The group sits on the parent, not on the button, so the test also shows that it governs what
    // is below it in the tree.
    auto* group = popup->AddComponent<FadeGroup>();
    Button* top = MakeButton("Over", popup, {100, 100, 200, 200}, &over);

    Tap(engine, {150, 150});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    group->interactable = false;  // still blocks, presses nothing
    Tap(engine, {150, 150});
    // The sum stays at 1: the refused tap did not press the top button and did not fall through to
    // the lower one either.
    EXPECT_EQ(over + under, 1);
    EXPECT_FALSE(top->IsInteractable());

    group->blocksRaycasts = false;  // lets presses through to what lies below
    Tap(engine, {150, 150});
    EXPECT_EQ(under, 1);

    Tap(engine, {700, 700});  // nothing there
    EXPECT_EQ(under + over, 2);
}

TEST(Animator, ATriggerWaitsForTheStateThatTakesItAndASwappedControllerPlaysItsOwnClips) {
    Engine engine;
    float shown = -1;
    // A clip of zero length with a single key writes its constant, so `shown` tells which state's
    // clip was applied last.
    auto holding = [&shown](float v) { return Clip{0, true, {Track{{{0, v}}, [&shown](float x) { shown = x; }}}, {}}; };
    auto first = std::make_shared<AnimatorController>();
    first->initialState = "Idle";
    first->states = {{"Idle", holding(0)}, {"Up", holding(1)}, {"Down", holding(2)}};
    first->transitions = {Transition::OnTrigger("Idle", "Up", "Go"), Transition::OnTrigger("Up", "Down", "Next")};
    auto* animator = Object::Create("Marker")->AddComponent<Animator>();
    animator->controller = first;

    // A trigger that no transition of the current state takes is kept, not dropped; it matters
    // again once Up is reached.
    animator->SetTrigger("Next");  // nothing from Idle takes it
    for (int frame = 0; frame < 3; ++frame) engine.Tick(0.1);
    EXPECT_EQ(shown, 0);
    animator->SetTrigger("Go");
    // One tick makes both moves: Go leads from Idle to Up, and the waiting Next leads on to Down.
    // So `shown` is 2, not 1.
    engine.Tick(0.1);
    EXPECT_EQ(animator->currentState(), "Down") << "Next was still set when Up was reached";
    EXPECT_EQ(shown, 2);

    auto second = std::make_shared<AnimatorController>();
    second->initialState = "Idle";
    // The state is carried over by name. The animator was in Down, so the new controller's Down
    // clip gives 7; starting over in Idle would give 5.
    second->states = {{"Idle", holding(5)}, {"Down", holding(7)}};
    animator->controller = second;
    first.reset();  // nothing holds the old controller now
    engine.Tick(0.1);
    EXPECT_EQ(shown, 7) << "the new controller's clip of the same state";
}

// At rest an animator does not look for transitions again each frame: a bool set after many
// frames of rest, either way, must still move it, in a clip still playing and in one ended.
TEST(Animator, ABoolSetAfterFramesAtRestStillMovesIt) {
    Engine engine;
    // The first clip lasts one second and loops, so it is still playing after the wait; the second
    // does not loop and has ended.
    for (const Clip& clip : {Clip{1, true, {}, {}}, Clip{}}) {
        auto controller = std::make_shared<AnimatorController>();
        controller->initialState = "Off";
        controller->states = {{"Off", clip}, {"On", clip}};
        controller->transitions = {Transition::OnBool("Off", "On", "lit", true),
                                   Transition::OnBool("On", "Off", "lit", false)};
        auto* animator = Object::Create("Lamp")->AddComponent<Animator>();
        animator->controller = controller;
        // Three values take the transition to On, the one back, and the first again, each after
        // five frames without a change.
        for (const bool lit : {true, false, true}) {
            for (int frame = 0; frame < 5; ++frame) engine.Tick(0.1);
            animator->SetBool("lit", lit);
            engine.Tick(0.1);
            EXPECT_EQ(animator->currentState(), lit ? "On" : "Off") << (clip.loop ? "playing" : "ended");
        }
    }
}

// The frame keeps a list of the animators in active objects. One shown by another's clip in
// the same frame still plays in that frame, and a hidden one does not.
TEST(Animator, OneShownByAnotherMidFramePlaysInThatFrame) {
    Engine engine;
    bool showB = false;
    int bFrames = 0;
    Object* a = Object::Create("A");
    Object* b = Object::Create("B");
    // The one-key track serves as a hook: `apply` runs when the clip is played in a frame,
    // whatever the value.
    auto clip = [](std::function<void(float)> apply) {
        return Clip{1, true, {Track{{{0, 0}}, std::move(apply)}}, {}};
    };
    auto first = std::make_shared<AnimatorController>();
    first->initialState = "Run";
    first->states = {{"Run", clip([&](float) {
                          // This runs while the frame is already going through its animators, so B
                          // becomes active after the frame began.
                          if (showB) b->SetActive(true);
                      })}};
    auto second = std::make_shared<AnimatorController>();
    second->initialState = "Run";
    second->states = {{"Run", clip([&](float) { ++bFrames; })}};
    a->AddComponent<Animator>()->controller = first;
    b->AddComponent<Animator>()->controller = second;
    engine.Tick(0.1);
    b->SetActive(false);
    // B has played before it is hidden, so the checks compare with this count and not with zero.
    const int before = bFrames;
    for (int frame = 0; frame < 3; ++frame) engine.Tick(0.1);
    EXPECT_EQ(bFrames, before) << "hidden";
    showB = true;
    engine.Tick(0.1);
    EXPECT_GT(bFrames, before) << "shown by the first animator's clip, in the same frame";
}

TEST(Animator, ShowAndHideFadeThePopupAndFlipInputAtTheEnds) {
    Engine engine;
    struct Listener : Component {
        int hidden = 0;
        bool OnAnimationEvent(std::string_view name) override {
            if (name == "Func_Hidden") ++hidden;
            // True is returned just for the event the listener handles.
            return name == "Func_Hidden";
        }
    };
    Object* popup = Object::Create("Popup");
    auto* group = popup->AddComponent<FadeGroup>();
    // The popup starts closed by hand: transparent, taking no input and blocking none.
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    auto* listener = popup->AddComponent<Listener>();
    auto* animator = popup->AddComponent<Animator>();
    animator->controller = MakeShowHideController(group, 0.2f, "", "Func_Hidden");

    animator->SetTrigger("Show");
    // Half of the 0.2 second fade gives alpha 0.5. The group counts as fully open at the end of
    // the fade, not on the way.
    engine.Tick(0.1);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    EXPECT_FALSE(group->fullyOpen());
    engine.Tick(0.1);
    EXPECT_TRUE(group->fullyOpen());

    animator->SetTrigger("Hide");
    engine.Tick(0.05);
    // Hiding is not symmetrical: the buttons stop working at once, but the group goes on blocking
    // presses until the fade ends, so a tap on the fading popup does not reach what lies below.
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    // 0.05 + 0.2 seconds runs past the end of the fade, and the event must still arrive exactly
    // once.
    engine.Tick(0.2);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_EQ(listener->hidden, 1);
}
