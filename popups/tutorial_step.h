// The guided steps of the tutorial: what each one points at and how it is passed. The
// designers write them in content/tutorial.json; the file is checked when it is read, and a
// file that breaks a rule is refused with its name, the step and the field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/ui.h"

enum class TutorialStepWayToPass {
    CLICK_TO_CONTINUE = 0,           // a tap anywhere passes the step
    CLICK_IN_CLICKABLE_ELEMENT = 1,  // a press on the pointed element's button passes it
};

// Where the step's text bubble sits: beside the pointed element, or at the foot of the screen,
// centred, for an element among neighbours that a bubble beside it would cover (a grid of lots).
enum class TutorialBubbleSide { Above, Below, Bottom };

struct TutorialStep {
    std::string name;
    TutorialStepWayToPass wayToPass = TutorialStepWayToPass::CLICK_TO_CONTINUE;
    bool startOfStage = false;  // the tutorial background comes up with it
    bool endOfStage = false;    // no step follows it by itself
    engine::Ref<engine::Label> infoText;  // the bubble's text (the builder hands it over)
    // The object path of the pointed element ("Canvas/BottomBar/Managers"); empty: the step
    // points at nothing and its bubble sits in the middle of the screen.
    std::string clickableElement;
    TutorialBubbleSide bubble = TutorialBubbleSide::Above;
    // Optional: the object path of something around the element that the bubble leaves in
    // sight too (the floor row of a pointed button, whose payouts the step talks about).
    std::string bubbleClearOf;
    // A step passed by a press may hold back every other tap while its button can be
    // pressed (the player must press it); without, the rest of the screen stays free.
    bool holdsOtherTaps = false;
};

struct TutorialLoad {
    std::optional<std::vector<TutorialStep>> steps;
    std::string error;  // "FILE: steps[3] ("Managers"), field 'wayToPass': ..."
    bool ok() const { return steps.has_value(); }
};

// The steps the game's stages start at: the starters call PlayTutorialStep with these.
inline constexpr int kTutorialStageStarts[] = {0, 2, 3, 4, 5, 6};

// Reads and checks the steps. `source` names the text in messages (the file's path).
TutorialLoad ParseTutorialSteps(const std::string& jsonText, const std::string& source);
TutorialLoad LoadTutorialFile(const std::string& path);

// Where a bubble of `size` goes beside `element` on the canvas: on the chosen side when it
// fits there, else on the other; never over the element, nor over the pointing hand that
// hangs `handReach` below the element's middle. Centred across the canvas, kept on it with a
// margin. An element of zero size (none) puts the bubble in the middle. At the
// foot, the bubble sits centred on the canvas's bottom margin, or above the element when the
// element or its hand reaches down there.
engine::Rect PlaceTutorialBubble(const engine::Rect& element, engine::Vec2 size, TutorialBubbleSide side,
                                 float handReach);
