// Script mode: parsing of step files and the runner that plays them against the engine.
#include <gtest/gtest.h>

#include "apps/storeys/script.h"
#include "platform/harness.h"
#include "platform/headless/headless_backend.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace desktop {
namespace {

using engine::Harness;
using engine::Key;
using engine::Object;

// Checks script mode from text to effect. ParseScript turns the text into numbered steps or an
// error, and ScriptRunner::Advance carries them out until it finishes, quits, fails or needs a
// frame. The fixture's Play loops over Advance and steps the harness each time a frame is asked
// for, while FakeHost records what the runner asks of its host. The last test leaves the runner
// out and sends queued taps and keys through ScriptedInput into an engine.
TEST(ScriptParse, ReadsEveryKindOfStep) {
    std::string error;
    const auto script = ParseScript(
        "# a comment\n"
        "\n"
        "wait 2.5\n"
        "frames 10\n"
        "press Gallery/Popup/Panel/Hire Now\n"
        "tap 540 960.5\n"
        "tap Gallery/Popup/Panel/Hire Now\n"
        "key escape\n"
        "key shift+tab\n"
        "key PageDown until Panel/Ok\n"
        "pad dpad-left\n"
        "pad a until Panel/Ok\n"
        "pad right-stick -0.5 1.5\n"
        "expect-focus Panel/Ok\n"
        "shot popup-open_1\n"
        "clock-advance -60\n"
        "--clock-advance 3600\n"
        "   quit   \n",
        "s.txt", error);
    ASSERT_TRUE(script) << error;
    // The text has 18 lines; the comment and the blank line make no step, which leaves 16.
    ASSERT_EQ(script->steps.size(), 16u);
    // A copy, because the erase further down renumbers the steps.
    auto s = script->steps;
    EXPECT_EQ(s[6].key, Key::BackTab);
    EXPECT_EQ(s[7].kind, StepKind::KeyUntil);
    EXPECT_EQ(s[7].key, Key::PageDown);
    EXPECT_EQ(s[7].text, "Panel/Ok");
    EXPECT_EQ(s[8].pad, engine::PadButton::DpadLeft);
    // A pad button with "until" shares the KeyUntil kind with keys; viaPad tells the two apart.
    EXPECT_TRUE(s[9].viaPad && s[9].kind == StepKind::KeyUntil && s[9].pad == engine::PadButton::A);
    EXPECT_TRUE(s[10].kind == StepKind::PadStick && s[10].rightStick);
    // A stick step keeps its tilt in point.x and its holding time in number, here -0.5 for 1.5
    // seconds.
    EXPECT_FLOAT_EQ(s[10].point.x, -0.5f);
    EXPECT_DOUBLE_EQ(s[10].number, 1.5);
    EXPECT_EQ(s[11].kind, StepKind::ExpectFocus);
    // Takes out indexes 6 to 11, which are checked above. The shot moves from 12 to 6 and quit
    // from 15 to 9, so the indexes below are not those of the script text.
    s.erase(s.begin() + 6, s.begin() + 12);
    EXPECT_EQ(s[0].kind, StepKind::Wait);
    EXPECT_DOUBLE_EQ(s[0].number, 2.5);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].number, 10);
    EXPECT_EQ(s[2].text, "Gallery/Popup/Panel/Hire Now") << "a path keeps its spaces";
    EXPECT_FLOAT_EQ(s[3].point.y, 960.5f);
    EXPECT_EQ(s[4].kind, StepKind::TapObject) << "a tap on a button by its path";
    EXPECT_EQ(s[4].text, "Gallery/Popup/Panel/Hire Now");
    EXPECT_EQ(s[5].key, Key::Escape) << "key names in any case";
    EXPECT_EQ(s[6].text, "popup-open_1");
    EXPECT_DOUBLE_EQ(s[7].number, -60) << "the clock may go back";
    // This step was written "--clock-advance": the leading dashes are accepted and mean the same.
    EXPECT_EQ(s[8].kind, StepKind::ClockAdvance);
    EXPECT_EQ(s[9].kind, StepKind::Quit);
    EXPECT_EQ(s[9].line, 18);
}

TEST(ScriptParse, AnErrorNamesTheFileTheLineAndWhatIsWrong) {
    struct Case {
        const char* line;
        // A piece of the message, not the whole of it.
        const char* want;
    };
    // Some cases sit on a limit: "frames 0" is refused although "wait 0" is a valid step, a tilt
    // of 2 is beyond 1, and a stick may not be held for 0 seconds.
    for (const Case& c : std::initializer_list<Case>{
             {"jump 3", "unknown step 'jump'"},
             {"wait", "expected \"wait SECONDS\""},
             {"wait soon", "'soon' is not a number of seconds"},
             {"wait -1", "cannot wait a negative time"},
             {"frames 2.5", "not a whole number of frames"},
             {"frames 0", "not a whole number of frames"},
             {"press", "expected \"press OBJECT/PATH\""},
             {"tap 10", "expected \"tap X Y\""},
             {"tap a b", "tap needs two numbers"},
             {"key F5", "unknown key 'F5'"},
             {"key Tab until", "expected \"key NAME [until OBJECT/PATH]\""},
             {"pad z", "unknown pad button 'z'"},
             {"pad right-stick 2 1", "is not a tilt from -1 to 1"},
             {"pad left-stick 0.5 0", "is not a time in seconds"},
             {"expect-focus", "expected \"expect-focus OBJECT/PATH\""},
             {"shot ../escape", "may hold only letters"},
             {"shot", "expected \"shot NAME\""},
             {"quit now", "quit takes nothing"},
         }) {
        std::string error;
        // A good step and a blank line come first, so the bad line is the third and the message
        // must say 3. A parser that skipped blank lines in its count would say 2.
        EXPECT_FALSE(ParseScript(std::string("frames 1\n\n") + c.line + "\n", "run.script", error)) << c.line;
        EXPECT_NE(error.find("run.script:3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.want), std::string::npos) << error;
        EXPECT_NE(error.find(c.line), std::string::npos) << "the line is quoted: " << error;
    }
}

// Stands in for the window program: each call is written down for the tests to compare, and two of
// them can be told to fail.
class FakeHost final : public ScriptHost {
public:
    void QueueKey(Key key) override {
        keys.push_back(key);
        if (input != nullptr) input->keysDown.push_back(key);  // reaches the next frame
    }
    void QueueTap(engine::Vec2 point) override { taps.push_back(point); }
    // A shot named "fails" is the one that goes wrong. Its name is still recorded, and the error
    // text is what the runner adds to its own message.
    bool SaveShot(const std::string& name, std::string& error) override {
        shots.push_back(name);
        if (name == "fails") error = "disk full";
        return name != "fails";
    }
    void AdvanceClock(double seconds) override { clock += seconds; }
    bool PadReady(std::string& error) override {
        error = padError;
        // With padError set the count does not move and the answer is no, with a reason. Otherwise
        // the first padFramesToPlugIn checks say "not yet" with an empty error: at 3, checks one
        // to three are false and the fourth is true. The count is not reset, so a pad once ready
        // stays ready for later scripts.
        return padError.empty() && ++padChecks > padFramesToPlugIn;
    }
    void PressPad(engine::PadButton button) override { pads.push_back(button); }
    void TiltPad(bool rightStick, float value) override { tilts.emplace_back(rightStick, value); }

    // Borrowed from the engine under test. While it is null, keys are recorded and go no further.
    engine::InputFrame* input = nullptr;
    std::string padError;
    int padFramesToPlugIn = 0, padChecks = 0;
    std::vector<engine::PadButton> pads;
    std::vector<std::pair<bool, float>> tilts;
    std::vector<Key> keys;
    std::vector<engine::Vec2> taps;
    std::vector<std::string> shots;
    double clock = 0;
};

class ScriptRun : public ::testing::Test {
protected:
    // The harness is a member, so its engine exists before this body creates objects. The three
    // objects give a press one target that works and two that must be refused.
    ScriptRun() {
        Object* panel = Object::Create("Panel");
        auto* ok = Object::Create("Ok", panel)->AddComponent<engine::Button>();
        ok->onClick += [this] { ++okPresses; };
        Object::Create("Locked", panel)->AddComponent<engine::Button>()->interactable = false;
        Object::Create("Plain", panel);
    }
    // Plays the script to its end; the frames it ran, or -1 when it failed.
    int Play(const std::string& text) {
        std::string error;
        auto script = ParseScript(text, "t.script", error);
        EXPECT_TRUE(script) << error;
        ScriptRunner runner(std::move(*script), host);
        int frames = 0;
        // Advance runs before the first frame, so a script whose steps all act at once ends with a
        // count of 0.
        for (;;) {
            status = runner.Advance(harness.engine());
            if (status != ScriptRunner::Status::NeedsFrame) break;
            harness.Step();
            ++frames;
        }
        // Copied out because the runner is gone once Play returns.
        error_ = runner.error();
        return status == ScriptRunner::Status::Failed ? -1 : frames;
    }

    Harness harness;
    FakeHost host;
    int okPresses = 0;
    // Kept from the last Play, since the returned frame count cannot tell Quit from Finished.
    ScriptRunner::Status status{};
    std::string error_;
};

TEST_F(ScriptRun, WaitsAreGameSecondsAndFramesAreFrames) {
    // Half a second is 30 frames, at the harness's 60 frames to the second.
    EXPECT_EQ(Play("wait 0.5\n"), 30);
    EXPECT_NEAR(engine::Time::time(), 0.5, 1e-4);
    EXPECT_EQ(Play("frames 7\nframes 3\n"), 10);
    EXPECT_EQ(Play("wait 0\n"), 0);
}

TEST_F(ScriptRun, PressesTheButtonAtAPath) {
    // A press calls the button directly and needs no frame, unlike a tap.
    EXPECT_EQ(Play("press Panel/Ok\npress Panel/Ok\n"), 0);
    EXPECT_EQ(okPresses, 2);
    EXPECT_EQ(status, ScriptRunner::Status::Finished);
}

TEST_F(ScriptRun, APressThatCannotHappenStopsTheScriptNamingTheLine) {
    struct Case {
        const char* path;
        const char* want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Panel/Missing", "t.script:2: press: no object at 'Panel/Missing'"},
             {"Panel/Plain", "t.script:2: press: the object at 'Panel/Plain' is not a button"},
             {"Panel/Locked", "t.script:2: press: the button at 'Panel/Locked' is not interactable"},
         }) {
        EXPECT_EQ(Play(std::string("frames 1\npress ") + c.path + "\npress Panel/Ok\n"), -1) << c.path;
        EXPECT_EQ(error_, c.want);
    }
    EXPECT_EQ(okPresses, 0) << "nothing after the failing step runs";
}

TEST_F(ScriptRun, TapsAndKeysTakeAFrameToArrive) {
    // One frame for each of the three steps, so that two keys in a row do not fall into the same
    // frame.
    EXPECT_EQ(Play("tap 10 20\nkey Space\nkey Z\n"), 3);
    ASSERT_EQ(host.taps.size(), 1u);
    EXPECT_FLOAT_EQ(host.taps[0].x, 10);
    EXPECT_EQ(host.keys, (std::vector<Key>{Key::Space, Key::Z}));
}

TEST_F(ScriptRun, ShotsAndClockStepsGoToTheHost) {
    // None of these steps needs a frame, and the clock steps add up: 3600 + 0.5.
    EXPECT_EQ(Play("shot first\nclock-advance 3600\nclock-advance 0.5\n"), 0);
    EXPECT_EQ(host.shots, (std::vector<std::string>{"first"}));
    EXPECT_DOUBLE_EQ(host.clock, 3600.5);
    EXPECT_EQ(Play("shot fails\nshot never\n"), -1);
    EXPECT_EQ(error_, "t.script:1: shot fails: disk full");
}

TEST_F(ScriptRun, PauseAndResumeReachEveryComponentAsTheAppWouldSendThem) {
    struct Lifecycle : engine::Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    auto* probe = Object::Create("Probe")->AddComponent<Lifecycle>();
    // The notifications go out while Advance runs, so the component has seen both although no
    // frame was played.
    EXPECT_EQ(Play("pause\nclock-advance 7200\nresume\n"), 0);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    std::string error;
    EXPECT_FALSE(ParseScript("pause now\n", "t.script", error));
    EXPECT_NE(error.find("pause takes nothing after it"), std::string::npos) << error;
}

TEST_F(ScriptRun, QuitEndsTheScriptThere) {
    EXPECT_EQ(Play("frames 2\nquit\npress Panel/Ok\n"), 2);
    EXPECT_EQ(status, ScriptRunner::Status::Quit);
    EXPECT_EQ(okPresses, 0);
}

TEST_F(ScriptRun, PadStepsWaitForThePadToBePluggedInAndFailWhenThereIsNone) {
    host.padFramesToPlugIn = 3;
    // Three frames until the pad is there, one for each of the two buttons, 30 for the half second
    // of tilt and one after the stick is let go.
    EXPECT_EQ(Play("pad a\npad start\npad right-stick 0.5 0.5\n"), 3 + 1 + 1 + 30 + 1);
    EXPECT_EQ(host.pads, (std::vector<engine::PadButton>{engine::PadButton::A, engine::PadButton::Start}));
    EXPECT_EQ(host.tilts, (std::vector<std::pair<bool, float>>{{true, 0.5f}, {true, 0.0f}})) << "tilted, then let go";
    // The pad was ready a moment ago, but an error text overrides that.
    host.padError = "there are no pads without a window (--headless)";
    EXPECT_EQ(Play("frames 1\npad b\n"), -1);
    EXPECT_EQ(error_, "t.script:2: pad: there are no pads without a window (--headless)");
}

TEST_F(ScriptRun, KeysUntilTheFocusArrivesAndFocusChecksNameWhereItIs) {
    // Puts the recorded keys into the engine's own input; without this no Tab would reach the
    // focus.
    host.input = &harness.engine().input();
    Object* bar = Object::Create("Bar");
    struct Made {
        const char* name;
        float x;
        bool on;
    };
    for (const Made& m : {Made{"First", 0, true}, Made{"Second", 400, true}, Made{"Off", 800, false}}) {
        Object* o = Object::Create(m.name, bar);
        o->AddComponent<engine::RectTransform>()->PlaceTopLeft(m.x, 1800, 300, 100);
        o->AddComponent<engine::Button>()->interactable = m.on;
    }
    harness.engine().Find("Panel")->SetActive(false);  // the fixture's buttons cover everything
    EXPECT_EQ(Play("key Tab until Bar/Second\nexpect-focus Bar/Second\n"), 2) << error_;
    EXPECT_EQ(host.keys, (std::vector<Key>{Key::Tab, Key::Tab})) << "the first shows the focus, the second moves it";
    // The focus stays where the previous script left it, so this check fails without any key being
    // sent.
    EXPECT_EQ(Play("expect-focus Bar/First\n"), -1);
    EXPECT_EQ(error_, "t.script:1: expect-focus: the focus is on 'Bar/Second', not on 'Bar/First'");
    // The runner has to give up by itself here, or Play would loop for ever.
    EXPECT_EQ(Play("key Tab until Bar/Off\n"), -1) << "a disabled button never takes the focus";
    EXPECT_NE(error_.find("until: the focus never came to 'Bar/Off'"), std::string::npos) << error_;
}

// Each of the first three objects is handed to the next, so they are declared in this order and
// destroyed in reverse.
TEST(ScriptedInput, AQueuedTapPressesTheButtonUnderItInTheNextFrame) {
    engine::HeadlessBackend headless;
    ScriptedInput input(headless);
    engine::Engine engine(&input);
    Object* o = Object::Create("Button");
    o->AddComponent<engine::RectTransform>()->PlaceTopLeft(100, 100, 200, 200);
    int presses = 0;
    o->AddComponent<engine::Button>()->onClick += [&] { ++presses; };
    // Inside the button, which covers 100 to 300 in both directions.
    input.QueueTap({150, 150});
    input.QueueKey(Key::X);
    bool sawKey = false;
    struct KeyWatch : engine::Component {
        bool* saw = nullptr;
        // Once true it stays true, though the key is down for one frame only.
        void Update() override { *saw = *saw || engine::Input::GetKeyDown(Key::X); }
    };
    o->AddComponent<KeyWatch>()->saw = &sawKey;
    engine.Tick(1.0 / 60);
    // A single Tick is enough for the whole tap, press and release together.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(sawKey);
    engine.Tick(1.0 / 60);
    EXPECT_EQ(presses, 1) << "a queued tap lands once";
    input.QueueTap({50, 50});
    engine.Tick(1.0 / 60);
    EXPECT_EQ(presses, 1) << "a tap beside the button misses it";
}

}  // namespace
}  // namespace desktop
