// The end of the first-run overlay.
#include "flow/first_time_game.h"

#include "flow/game_manager.h"
#include "popups/tutorial_manager.h"

// The controller's initialisation comes before tutorial step 0 is requested; with no controller
// set, the step is requested all the same.
void FirstTimeGame::ActionAfterFirstTimeAnimation() {
    if (gameManager != nullptr) gameManager->InitAfterFirstTimeAnimation();
    TutorialManager::PlayTutorialStep(0);
}

bool FirstTimeGame::OnAnimationEvent(std::string_view name) {
    if (name != "ActionAfterFirstTimeAnimation") return false;
    ActionAfterFirstTimeAnimation();
    return true;
}
