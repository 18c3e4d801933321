// The game's installations for a run.
#include "scenes/game_wiring.h"

#include "flow/game_manager.h"
#include "text/localization_manager.h"

namespace scenes {

namespace {
// The controller's screen hooks, or null while there is no controller.
ScreenHooks* Controller() { return GameManager::instance ? &GameManager::instance->screenHooks() : nullptr; }
}  // namespace

GameWiring::GameWiring() {
    // The file stores installed themselves (stores_ is made first).
    StringLookup::Install(&texts_);
    ScreenHooks::Install(&screen_);
}

GameWiring::~GameWiring() {
    ScreenHooks::Uninstall(&screen_);
    StringLookup::Uninstall(&texts_);
    // stores_ uninstalls itself last.
}

std::string GameWiring::SceneTexts::StringForKey(const std::string& key) {
    return LocalizationManager::instance ? LocalizationManager::instance->StringForKey(key) : std::string();
}

void GameWiring::SceneScreen::OnUpdateUI() {
    if (ScreenHooks* hooks = Controller()) hooks->OnUpdateUI();
}
void GameWiring::SceneScreen::TurnSpeedUpEffect(int slotIndex) {
    if (ScreenHooks* hooks = Controller()) hooks->TurnSpeedUpEffect(slotIndex);
}
void GameWiring::SceneScreen::TurnSpeedUpSound(int slotIndex) {
    if (ScreenHooks* hooks = Controller()) hooks->TurnSpeedUpSound(slotIndex);
}
void GameWiring::SceneScreen::PlayTopCashAnim() {
    if (ScreenHooks* hooks = Controller()) hooks->PlayTopCashAnim();
}
int GameWiring::SceneScreen::bulkLevelUpIndex() {
    ScreenHooks* hooks = Controller();
    return hooks ? hooks->bulkLevelUpIndex() : 0;
}

}  // namespace scenes
