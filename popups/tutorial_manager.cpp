// Records the tutorial stages asked for.
#include "popups/tutorial_manager.h"

#include <string>

#include "platform/log.h"

namespace {
std::vector<int>& Steps() {
    static std::vector<int> steps;
    return steps;
}
}  // namespace

void TutorialManager::PlayTutorialStep(int index) {
    Steps().push_back(index);
    engine::Log::Info("Tutorial step " + std::to_string(index));
}

const std::vector<int>& TutorialManager::playedSteps() { return Steps(); }
void TutorialManager::ResetForTests() { Steps().clear(); }
