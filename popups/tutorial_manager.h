// The guided tutorial. Popups start a stage on their first opening; until the tutorial's
// screens exist, a stage is recorded and logged so the callers can be wired and tested.
#pragma once

#include <vector>

class TutorialManager {
public:
    static void PlayTutorialStep(int index);
    // The stages asked for so far in this run, oldest first (tests read it).
    static const std::vector<int>& playedSteps();
    static void ResetForTests();
};
