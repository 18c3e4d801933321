// The tutorial: the introduction's taps, the guided steps (passing them by a tap anywhere or
// by a press on the pointed button, stages), where the bubble goes, and the designers'
// steps file and its refusal at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "popups/managers_popup.h"
#include "popups/options_popup.h"
#include "popups/tutorial_manager.h"
#include "popups/tutorial_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "scenes/builders.h"
#include "tests/flow/game_run.h"
#include "tests/services/analytics_lines.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr const char* kBarIcon = "Canvas/FloorList/Viewport/Content/SlotPanel_Bar/Icon";
constexpr const char* kBarUpgrade = "Canvas/FloorList/Viewport/Content/SlotPanel_Bar/UpgradeButton";

int Count(const std::vector<std::string>& events, const std::string& name) {
    // Cast to int so that the result compares with plain integer literals without a warning about
    // mixed signs.
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

// A screen of two buttons, A and B, each counting its presses, under the tutorial's layer;
// the steps are the test's own.
struct StepsRun {
    engine::Harness h;
    int pressesA = 0, pressesB = 0;
    TutorialManager* tutorial = nullptr;

    explicit StepsRun(std::vector<TutorialStep> steps) {
        // The manager keeps its history of played steps in static state, so it is cleared before
        // each run here and again in the destructor.
        TutorialManager::ResetForTests();
        engine::Object* screen = engine::Object::Create("Screen");
        screen->AddComponent<engine::RectTransform>()->Stretch();
        // Both buttons are 400 by 160 and start at x 340. A covers y 300 to 460 and B y 1400 to
        // 1560, so the fixed tap points of TapA and TapB are their exact centres, and a tap at
        // (540, 900) hits neither.
        for (auto [name, y, counter] : {std::tuple{"A", 300.0f, &pressesA}, std::tuple{"B", 1400.0f, &pressesB}}) {
            engine::Object* o = engine::Object::Create(name, screen);
            o->AddComponent<engine::RectTransform>()->PlaceTopLeft(340, y, 400, 160);
            o->AddComponent<engine::Image>();
            // The handler holds a pointer to a counter inside this struct, so a StepsRun must not
            // be copied or moved once built.
            o->AddComponent<engine::Button>()->onClick += [presses = counter] { ++*presses; };
        }
        tutorial = scenes::BuildTutorialLayer();
        // The label is borrowed from the first of the layer's own steps, so it has to be fetched
        // before that list is replaced. With an empty list of test steps there is nothing to
        // label, and the reference stays null.
        const engine::Ref<engine::Label> text = steps.empty() ? engine::Ref<engine::Label>() : tutorial->tutorialSteps[0].infoText;
        for (TutorialStep& s : steps) s.infoText = text;
        tutorial->tutorialSteps = std::move(steps);
        h.Step();
    }
    ~StepsRun() { TutorialManager::ResetForTests(); }

    void TapAt(Vec2 p) {
        h.Tap(p);
        h.Step();
    }
    void TapA() { TapAt({540, 380}); }
    void TapB() { TapAt({540, 1480}); }
    bool backgroundShown() const { return tutorial->tutorialBackground->activeSelf(); }
};

// Fills in what the tests vary and leaves the other fields at their defaults. An element path is
// needed by press steps, while a tap-anywhere step may go without.
TutorialStep Step(TutorialStepWayToPass way, bool start, bool end, std::string element = "") {
    TutorialStep s;
    s.name = "step";
    s.wayToPass = way;
    s.startOfStage = start;
    s.endOfStage = end;
    s.clickableElement = std::move(element);
    return s;
}
constexpr auto kAnyTap = TutorialStepWayToPass::CLICK_TO_CONTINUE;
constexpr auto kPress = TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT;

TEST(TutorialSteps, AStageWhoseFirstStepEndsItIsThatOneStep) {
    // The second step is a complete stage of its own. If the first stage ran on past its end, step
    // 1 would appear in the history and the check for {0} would fail.
    StepsRun run({Step(kAnyTap, true, true, "Screen/A"), Step(kAnyTap, true, true)});
    TutorialManager::PlayTutorialStep(0);
    run.h.Step();
    EXPECT_TRUE(run.tutorial->tutorialIsActive);
    EXPECT_TRUE(run.backgroundShown());
    // A point between the two buttons, so the step is passed without a button acting.
    run.TapAt({540, 900});
    EXPECT_FALSE(run.tutorial->tutorialIsActive);
    EXPECT_FALSE(run.backgroundShown()) << "the stage is over";
    run.h.StepSeconds(0.5f);
    EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{0});
    EXPECT_EQ(run.tutorial->anim->currentState(), "Hidden");
}

TEST(TutorialSteps, APressStepEndsExactlyOnPressOfItsButtonAndThatButtonLaterStartsNothing) {
    // Run once with other taps held back and once with them let through. What differs is whether B
    // counts its press: in neither case may a tap on B pass the step.
    for (const bool holds : {true, false}) {
        TutorialStep press = Step(kPress, true, false, "Screen/A");
        press.holdsOtherTaps = holds;
        StepsRun run({press, Step(kAnyTap, false, true, "Screen/B")});
        TutorialManager::PlayTutorialStep(0);
        // Many frames go by while the step is shown. A handler added anew on each frame would make
        // the one press below count several times and skip through the stage.
        run.h.StepSeconds(2);  // shown for many frames
        run.TapB();
        EXPECT_EQ(run.pressesB, holds ? 0 : 1) << "a step that holds other taps leaves only its button free";
        EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{0}) << holds;
        // One tap does two things: the button's own handler runs, and the step is passed so that
        // step 1 begins.
        run.TapA();
        EXPECT_EQ(run.pressesA, 1) << "the button acts";
        EXPECT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1})) << "the stage goes on to its next step";
        EXPECT_TRUE(run.tutorial->tutorialIsActive);
        EXPECT_TRUE(run.backgroundShown());

        run.TapAt({540, 900});  // passes the last step of the stage
        EXPECT_FALSE(run.tutorial->tutorialIsActive);
        // Two more presses bring the count to 3 while the history stays at {0, 1}, so the step's
        // handler was taken off the button when the step ended.
        run.TapA();
        run.TapA();
        EXPECT_EQ(run.pressesA, 3);
        EXPECT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1})) << "the handler went with its step";
    }
}

TEST(TutorialSteps, ATapOnAButtonDuringATapAnywhereStepPassesItAndTheButtonActs) {
    StepsRun run({Step(kAnyTap, true, true, "Screen/A")});
    TutorialManager::PlayTutorialStep(0);
    run.h.StepSeconds(0.5f);
    // A tap-anywhere step does not swallow the tap that passes it, so B, which is not even the
    // pointed element, still gets its press.
    run.TapB();
    EXPECT_EQ(run.pressesB, 1);
    EXPECT_FALSE(run.tutorial->tutorialIsActive);
}

TEST(TutorialSteps, TheTapThatStartsAStepDoesNotPassIt) {
    StepsRun run({Step(kAnyTap, true, true, "Screen/A")});
    // Starts the step from inside a button's press, that is, while the tap is still being handled.
    // If that same tap were also read as "continue", the step would be over before the player saw
    // it.
    run.h.Find("Screen/B")->GetComponent<engine::Button>()->onClick += [] { TutorialManager::PlayTutorialStep(0); };
    run.TapB();  // a press that opens something whose first opening starts a stage
    EXPECT_TRUE(run.tutorial->tutorialIsActive);
    run.TapAt({540, 900});
    EXPECT_FALSE(run.tutorial->tutorialIsActive);
}

TEST(TutorialSteps, AStepWhoseElementGoesAwayEndsWithIt) {
    StepsRun run({Step(kAnyTap, true, true, "Screen/A")});
    TutorialManager::PlayTutorialStep(0);
    // The step has to be up and following its element first, or hiding the element would test a
    // start without one.
    run.h.Step(2);
    run.h.Find("Screen/A")->SetActive(false);  // its popup closed by the back key
    // One frame is enough for the step to notice. Without this rule the dimmed screen would stay
    // up, pointing at something no longer there.
    run.h.Step();
    EXPECT_FALSE(run.tutorial->tutorialIsActive);
    EXPECT_FALSE(run.backgroundShown());
}

TEST(TutorialSteps, TheDimmedScreenLeavesThePointedElementOpenAndTheBubbleBesideIt) {
    StepsRun run({Step(kPress, true, true, "Screen/A")});
    TutorialManager::PlayTutorialStep(0);
    run.h.Step(2);
    const Rect element = engine::WorldRectOf(*run.h.Find("Screen/A"));
    for (const auto& piece : run.tutorial->dimPieces) {
        const Rect r = engine::WorldRectOf(piece->object());
        // The comparisons are strict, so a piece that just touches the element's edge does not
        // overlap it, and a piece squeezed to no width or height counts as absent.
        const bool overlaps = r.x < element.x + element.w && element.x < r.x + r.w && r.y < element.y + element.h &&
                              element.y < r.y + r.h && r.w > 0 && r.h > 0;
        EXPECT_FALSE(overlaps) << piece->object().name();
    }
    const Rect bubble = run.tutorial->bubble->WorldRect();
    // The bubble has to lie wholly below or wholly above. Being beside the element at the same
    // height would not pass.
    EXPECT_TRUE(bubble.y >= element.y + element.h || bubble.y + bubble.h <= element.y);
    EXPECT_TRUE(run.tutorial->hand->object().activeInHierarchy());
}

// Wherever the element is, and whichever side is asked for, the bubble stays on the canvas and
// off the element and the hand under it.
TEST(TutorialBubble, NeverCoversTheElementOrItsHand) {
    // The space kept for the hand is its size plus 15 percent, passed to the placement and used
    // again in the check below.
    const float hand = TutorialManager::kHandSize * 1.15f;
    // Elements in opposite corners, in the middle, across the full width near the top, low on the
    // right and in a wide middle band, so that each side asked for meets cases where it has no
    // room.
    const Rect elements[] = {{30, 20, 100, 100},   {950, 1780, 120, 120}, {340, 900, 400, 160},
                             {0, 150, 1080, 330},  {820, 1700, 204, 96},  {210, 815, 540, 150}};
    for (const Rect& e : elements) {
        for (auto side : {TutorialBubbleSide::Above, TutorialBubbleSide::Below, TutorialBubbleSide::Bottom}) {
            const Rect b = PlaceTutorialBubble(e, {860, 330}, side, hand);
            // The hand reaches down from the element's middle, not from its lower edge. For a flat
            // element it sticks out below, so a bubble underneath must start after whichever of
            // the two ends lower.
            const float handBottom = e.y + e.h / 2 + hand;
            const bool clear = b.y >= std::max(e.y + e.h, handBottom) || b.y + b.h <= e.y;
            EXPECT_TRUE(clear) << e.x << "," << e.y;
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, engine::kCanvasWidth);
            EXPECT_LE(b.y + b.h, engine::kCanvasHeight);
        }
    }
    // The side asked for, when there is room.
    EXPECT_LT(PlaceTutorialBubble({340, 900, 400, 160}, {860, 330}, TutorialBubbleSide::Above, hand).y, 900);
    EXPECT_GT(PlaceTutorialBubble({340, 900, 400, 160}, {860, 330}, TutorialBubbleSide::Below, hand).y, 1060);
    // At the foot, centred across, even for an element at the side; above it when it is down there.
    const Rect foot = PlaceTutorialBubble({560, 230, 430, 300}, {860, 330}, TutorialBubbleSide::Bottom, hand);
    EXPECT_EQ(foot.y + foot.h, engine::kCanvasHeight - 24);
    EXPECT_EQ(foot.x, (engine::kCanvasWidth - 860) / 2);
    // An element at y 1700 occupies the foot itself, so the bubble gives way and goes above it
    // although the bottom was asked for.
    EXPECT_LT(PlaceTutorialBubble({820, 1700, 204, 96}, {860, 330}, TutorialBubbleSide::Bottom, hand).y, 1700);
}

// ---- the steps file ----------------------------------------------------------------------

std::string ShippedSteps() { return *engine::ReadWholeFile(TutorialManager::StepsPath()); }

TEST(TutorialFile, TheShippedStepsHoldEveryStageTheGameStarts) {
    const TutorialLoad load = ParseTutorialSteps(ShippedSteps(), "tutorial.json");
    ASSERT_TRUE(load.ok()) << load.error;
    // Each start the game uses is an index into the list and must be marked as the start of a
    // stage. Inserting a step in the file shifts the indices after it and shows up here.
    for (int start : kTutorialStageStarts) EXPECT_TRUE((*load.steps)[static_cast<std::size_t>(start)].startOfStage);
}

TEST(TutorialFile, ADamagedFileIsRefusedNamingTheFileTheStepAndTheField) {
    const std::string good = ShippedSteps();
    // Works on a fresh copy each time, so a case has one kind of damage and no more. The fragment
    // must match the shipped file to the character, line breaks included, so reformatting that
    // file means updating the fragments.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        std::vector<std::string> named;
    };
    // The cases cover an unknown word, a value of the wrong type, a missing field, stages that do
    // not start or end where they must, fields that do not suit the step, and a file cut in half.
    // For the last one only the file's name is expected in the message.
    const Case cases[] = {
        {replaced(R"("name": "Managers", "wayToPass": "CLICK_TO_CONTINUE")", R"("name": "Managers", "wayToPass": "SWIPE")"),
         {"steps[3]", "Managers", "'wayToPass'"}},
        {replaced(R"("name": "Office", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": true)",
                  R"("name": "Office", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": "yes")"),
         {"steps[4]", "Office", "'startOfStage'"}},
        {replaced(R"("bubble": "above", "holdsOtherTaps": true)", R"("bubble": "left", "holdsOtherTaps": true)"),
         {"steps[0]", "'bubble'"}},
        {replaced(R"("name": "Tap the bar", )", ""), {"steps[0]", "'name'", "missing"}},
        {replaced(R"("name": "Upgrades", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": true, "endOfStage": true)",
                  R"("name": "Upgrades", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": true, "endOfStage": false)"),
         {"steps[6]", "'endOfStage'"}},
        {replaced(R"("name": "Map", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": true)",
                  R"("name": "Map", "wayToPass": "CLICK_TO_CONTINUE", "startOfStage": false)"),
         {"steps[5]", "'startOfStage'"}},
        {replaced(R"("wayToPass": "CLICK_IN_CLICKABLE_ELEMENT", "startOfStage": true, "endOfStage": false,
     "clickableElement": "Canvas/FloorList/Viewport/Content/SlotPanel_Bar/Icon")",
                  R"("wayToPass": "CLICK_IN_CLICKABLE_ELEMENT", "startOfStage": true, "endOfStage": false,
     "clickableElement": "")"),
         {"steps[0]", "'clickableElement'"}},
        {replaced(R"("bubble": "bottom", "holdsOtherTaps": false},
    {"name": "Managers")", R"("bubble": "bottom", "holdsOtherTaps": true},
    {"name": "Managers")"),
         {"steps[2]", "'holdsOtherTaps'"}},
        {replaced(R"("bubbleClearOf": "Canvas/FloorList/Viewport/Content/SlotPanel_Bar"},
    {"name": "Level up the bar")",
                  R"("bubbleClearOf": true},
    {"name": "Level up the bar")"),
         {"steps[0]", "'bubbleClearOf'"}},
        {good.substr(0, good.size() / 2), {}},
    };
    for (const Case& c : cases) {
        const TutorialLoad load = ParseTutorialSteps(c.text, "content/tutorial.json");
        // Fatal, because an accepted file has no error text to search in the lines that follow.
        ASSERT_FALSE(load.ok()) << c.text;
        EXPECT_NE(load.error.find("content/tutorial.json"), std::string::npos) << load.error;
        for (const std::string& word : c.named) EXPECT_NE(load.error.find(word), std::string::npos) << load.error;
    }
}

TEST(TutorialFile, TheGameDoesNotStartOnADamagedFile) {
    // The shipped content with a tutorial file that breaks a rule.
    const std::filesystem::path shipped = engine::Paths::ContentDirectory();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("storeys-tutorial-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        // Links to each shipped entry except the tutorial file, so that file is the one difference
        // from a game that starts.
        if (entry.path().filename() != "tutorial.json") std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    }
    // A valid document whose single step has a name and nothing else. The step's name shows up in
    // the message together with the first field found missing.
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "tutorial.json", R"({"steps": [{"name": "x"}]})"));
    // Has to happen before the game is built, because the steps are read during start-up.
    engine::Paths::SetContentDirectory(dir);
    {
        GameRun run;
        run.h.Step(3);
        // The game asks to quit in an orderly way instead of crashing, and the log carries both
        // the file and the exact field.
        EXPECT_TRUE(run.h.engine().quitRequested());
        EXPECT_TRUE(run.h.log().Contains("The game cannot start: " + (dir / "tutorial.json").string(),
                                         engine::LogLevel::Error));
        EXPECT_TRUE(run.h.log().Contains("steps[0] (\"x\"), field 'wayToPass': missing", engine::LogLevel::Error));
    }
    // Restored after the game's scope has ended and before the directory is removed. The last
    // check loads the steps once more to show that later tests get the shipped content.
    engine::Paths::SetContentDirectory(shipped);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(TutorialManager::LoadSteps(TutorialManager::StepsPath()).ok());
}

// ---- the first run -----------------------------------------------------------------------

struct FirstRun : GameRun {
    FirstRun() {
        h.Step();
        h.StepSeconds(3.5f);  // the welcome
    }
    TutorialPopup& intro() { return *h.engine().FindObjectOfType<TutorialPopup>(true); }
};

TEST(Introduction, SevenTapsThroughItsPanelsTheLastClosesItInTheSameFrameReportedOnce) {
    FirstRun run;
    TutorialPopup& intro = run.intro();
    ASSERT_TRUE(intro.object().activeInHierarchy()) << "the introduction follows the welcome";
    EXPECT_EQ(run.h.Text("TutorialPopup/SmallCard/Text"), StringLookup::Lookup("Tutorial_0"));
    // Elsewhere the back key opens the options popup, so this is a real try at opening something
    // behind the introduction.
    run.h.PressKey(engine::Key::Escape);
    run.h.StepSeconds(0.5f);
    EXPECT_FALSE(run.gm().optionsPopup->object().GetComponent<engine::FadeGroup>()->fullyOpen())
        << "the back key opens nothing behind the introduction";
    // The panels are numbered 0 to 6. Six taps lead from panel 0 to panel 6, and the seventh
    // closes the introduction.
    for (int tap = 1; tap <= 6; ++tap) {
        run.h.Tap({540, 960});
        run.h.Step();
        // A panel uses either the small or the big card, so the two texts are joined and searched
        // together without knowing which one is in use.
        const std::string text = run.h.Text("TutorialPopup/SmallCard/Text") + run.h.Text("TutorialPopup/BigCard/Text");
        EXPECT_NE(text.find(StringLookup::Lookup("Tutorial_" + std::to_string(tap))), std::string::npos) << tap;
        EXPECT_TRUE(intro.object().activeSelf()) << tap;
    }
    EXPECT_EQ(intro.anim->currentState(), "Panel_6");
    run.h.Tap({540, 960});
    run.h.Step();
    EXPECT_FALSE(intro.object().activeSelf()) << "closed in the frame of the seventh tap";
    EXPECT_EQ(intro.currentSteps, 7);
    // Further taps after the close. They must not count as another finish, which the totals of one
    // below would reveal.
    for (int tap = 0; tap < 3; ++tap) {
        run.h.Tap({540, 200});
        run.h.Step();
    }
    const auto events = AnalyticsSequence();
    EXPECT_EQ(Count(events, "event:StartTutorial"), 1);
    EXPECT_EQ(Count(events, "design:StartTutorial"), 1);
    EXPECT_EQ(Count(events, "event:FinishTutorial"), 1);
    EXPECT_EQ(Count(events, "design:FinishTutorial"), 1);
}

TEST(Introduction, ThenTheFirstStageGuidesTheFirstTapsAndTheFirstLevelUp) {
    FirstRun run;
    run.PassTheIntroduction();
    EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{0});
    // The first step holds other taps, so this one must have no effect although the button is
    // plainly visible.
    run.TapOn("Canvas/BottomBar/Managers");
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.gm().managersPopup->object().GetComponent<engine::FadeGroup>()->fullyOpen())
        << "only the bar takes a tap now";
    run.TapOn(kBarIcon);
    EXPECT_TRUE(run.record().GetSlot(0).isProducing);
    EXPECT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1}));
    // The hand on the upgrade button leaves the bar free: a few more sales pay for a level.
    for (int sale = 0; sale < 5; ++sale) {
        run.h.StepSeconds(1.1f);
        if (sale < 4) run.TapOn(kBarIcon);
    }
    // Makes the cause clear if prices or earnings change: without the money the tap on the upgrade
    // button could not lead to a level.
    ASSERT_GE(run.record().cash, run.record().GetSlot(0).currentCostValue);
    run.TapOn(kBarUpgrade);
    run.h.StepSeconds(0.3f);
    EXPECT_TRUE(run.gm().upgradeEachFloorPopup->object().GetComponent<engine::FadeGroup>()->fullyOpen());
    EXPECT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1, 2})) << "the popup's first opening";
    {
        // The note on the levels at once leaves the choices and what they give in sight.
        run.h.Step(2);
        // The bubble is measured after two frames, when it has been placed. It must lie entirely
        // above or entirely below each of the three parts, with touching edges allowed.
        const Rect b = TutorialManager::instance->bubble->WorldRect();
        for (const char* part : {"Tab_x1", "Tab_MAX", "Stats"}) {
            const Rect r = engine::WorldRectOf(*run.h.Find(std::string("Popups/UpgradeEachFloorPopup/Panel/") + part));
            EXPECT_TRUE(b.y >= r.y + r.h || b.y + b.h <= r.y) << part;
        }
    }
    run.TapOn("Popups/UpgradeEachFloorPopup/Panel/UpgradeButton");
    EXPECT_EQ(run.record().GetSlot(0).level, 2) << "the pointed button levels the bar up";
    EXPECT_FALSE(TutorialManager::instance->tutorialIsActive) << "and the same tap passed the step";
    std::vector<std::int64_t> reported;
    for (const auto& line : ReadAnalyticsLines()) {
        // Lines without a name read as an empty one and are passed over. The step numbers are
        // collected in the order they were written, so the comparison checks the order as well as
        // the count.
        if (line.value("name", "") == "Tutorial") reported.push_back(line["parameters"]["Step_Number"].get<std::int64_t>());
    }
    EXPECT_EQ(reported, (std::vector<std::int64_t>{0, 1, 2})) << "each step played is reported with its number";
    EXPECT_TRUE(run.h.log().Contains("Tutorial 1", engine::LogLevel::Plain));
}

// A popup the player opens over a tip (the options, by the back key) is not drawn under the
// tip: the tip waits out of sight, every button of the popup takes its tap, and the tip comes
// back when the popup closes.
TEST(Introduction, APopupOpenedOverATipIsDrawnAboveItAndTheTipWaitsForIt) {
    FirstRun run;
    run.PassTheIntroduction();
    run.h.Step(2);
    ASSERT_EQ(TutorialManager::playedSteps(), std::vector<int>{0});
    TutorialManager& tutorial = *TutorialManager::instance;
    // Shows that the tip is visible to begin with, since otherwise the check for zero under the
    // popup would prove nothing.
    EXPECT_GT(engine::EffectiveAlpha(tutorial.bubble->object()), 0);
    run.h.PressKey(engine::Key::Escape);
    run.h.StepSeconds(0.5f);
    engine::Object& options = run.gm().optionsPopup->object();
    ASSERT_TRUE(options.GetComponent<engine::FadeGroup>()->fullyOpen());
    // The effective alpha takes in the parents too, so the tip may be hidden through its layer.
    // The step itself is still active, as the end of the test shows.
    EXPECT_EQ(engine::EffectiveAlpha(tutorial.bubble->object()), 0) << "no tip over the popup";
    int buttons = 0;
    // Walks the whole popup with a stack of its own, adding the children of each object it takes
    // off, so that buttons at any depth are found.
    std::vector<engine::Object*> pending{&options};
    while (!pending.empty()) {
        engine::Object* o = pending.back();
        pending.pop_back();
        for (const auto& child : o->children()) pending.push_back(child.get());
        const auto* button = o->GetComponent<engine::Button>();
        if (button == nullptr || !button->IsInteractable()) continue;
        ++buttons;
        // An empty answer means that a tap would reach the button. Otherwise the text gives the
        // reason, and the failure also prints the button's path.
        EXPECT_EQ(engine::WhyNotPressable(*o), "") << o->Path();
    }
    // Keeps the loop honest: had the walk found no buttons, it would have passed without checking
    // one.
    EXPECT_GT(buttons, 3);

    run.h.PressKey(engine::Key::Escape);
    run.h.StepSeconds(0.5f);
    ASSERT_FALSE(options.GetComponent<engine::FadeGroup>()->alpha > 0);
    EXPECT_TRUE(tutorial.tutorialIsActive);
    EXPECT_GT(engine::EffectiveAlpha(tutorial.bubble->object()), 0) << "the tip is back";
    // The returned tip must still be listening and not merely visible, so the tap on the bar has
    // to carry the stage on to step 1.
    run.TapOn(kBarIcon);
    EXPECT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1})) << "and it goes on where it was";
}

// The first stage talks about the bar's sales and payouts: its bubbles leave the bar's row in sight.
TEST(Introduction, TheFirstStagesBubblesLeaveTheBarsRowInSight) {
    FirstRun run;
    run.PassTheIntroduction();
    // Steps two frames before measuring, because the bubble is placed while the step is running.
    // It can then be called again after each step change.
    const auto clearOfTheRow = [&] {
        run.h.Step(2);
        const Rect row = engine::WorldRectOf(*run.h.Find("Canvas/FloorList/Viewport/Content/SlotPanel_Bar"));
        const Rect b = TutorialManager::instance->bubble->WorldRect();
        return b.y + b.h <= row.y || b.y >= row.y + row.h;
    };
    EXPECT_TRUE(clearOfTheRow()) << "tap the bar";
    // Passes the first step, so the second check measures the bubble of the step that points at
    // the upgrade button in the same row.
    run.TapOn(kBarIcon);
    ASSERT_EQ(TutorialManager::playedSteps(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(clearOfTheRow()) << "level it up";
}

}  // namespace
