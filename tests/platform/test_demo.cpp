// The engine end to end through the harness: a button starts a routine that waits 1.5 s of
// game time and then sets a label.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/object.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// A small controller sits between a button and a label. The scene builder gives it a weak
// reference to the label and makes the button's click call it; each press then starts a routine
// that writes one text, waits, and writes another. The test registers and loads that scene and
// steps game time by hand, so it reads the label on both sides of the wait without really waiting.
class DemoController : public Component {
public:
    Ref<Label> status;
    void OnPressed() { StartRoutine(Announce()); }

private:
    Routine Announce() {
        if (auto* l = status.get()) l->SetText("Working...");
        co_await WaitForSeconds{1.5f};
        // The label is looked up again because it may have been destroyed during the wait; a
        // pointer kept from before the wait could dangle.
        if (auto* l = status.get()) l->SetText("Done!");
    }
};

void BuildDemoScene() {
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    Object* label = Object::Create("Status", canvas);
    label->AddComponent<RectTransform>()->PlaceTopLeft(100, 100, 880, 120);
    auto* status = label->AddComponent<Label>();
    status->SetText("Press the button");
    Object* button = Object::Create("Go", canvas);
    // Covers x 340 to 740 and y 800 to 960, so the later tap at (540, 880) hits its center.
    button->AddComponent<RectTransform>()->PlaceTopLeft(340, 800, 400, 160);
    button->AddComponent<Image>()->sprite = "button_primary";
    auto* controller = canvas->AddComponent<DemoController>();
    controller->status = status;
    button->AddComponent<Button>()->onClick += [controller] { controller->OnPressed(); };
}

}  // namespace

TEST(DemoScene, ButtonStartsARoutineThatSetsTheLabelAfterOneAndAHalfSeconds) {
    Harness h;
    h.engine().RegisterScene("demo", BuildDemoScene);
    h.engine().LoadScene("demo");
    h.Step();
    EXPECT_EQ(h.Text("Canvas/Status"), "Press the button");
    ASSERT_TRUE(h.Press("Canvas/Go"));
    EXPECT_EQ(h.Text("Canvas/Status"), "Working...");
    h.StepSeconds(1.4f);
    EXPECT_EQ(h.Text("Canvas/Status"), "Working...");
    // Brings the total since the press to 1.4 + 0.1 = 1.5 s, the first moment at which the wait
    // may end.
    h.StepSeconds(0.1f);
    EXPECT_EQ(h.Text("Canvas/Status"), "Done!");

    EXPECT_FALSE(h.Press("Canvas/Missing"));
    EXPECT_TRUE(h.log().Contains("no button at 'Canvas/Missing'"));

    // The same press through the pointer and the hit test.
    h.Tap({540, 880});
    h.Step();
    EXPECT_EQ(h.Text("Canvas/Status"), "Working...");
}
