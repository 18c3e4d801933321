// A run of the real game in the test harness: the game's wiring as main installs it, the
// main scene on a fake clock, with the game's process-wide records forgotten before and
// after, so runs do not leak into each other.
#pragma once

#include <filesystem>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "popups/tutorial_manager.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"
#include "services/remote_config.h"

inline void ForgetGameRecords() {
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
    TutorialManager::ResetForTests();
    GameManager::pauseBeacuseADS = false;
    RemoteConfig::ResetForTests();
}

struct GameRun {
    struct Forget {
        Forget() { ForgetGameRecords(); }
        ~Forget() { ForgetGameRecords(); }
    } forget;
    scenes::GameWiring wiring;
    engine::Harness h;

    explicit GameRun(engine::Harness::Options options = {}) : h(options) {
        scenes::RegisterScenes();
        h.engine().LoadScene("Main");
    }
    GameManager& gm() { return *GameManager::instance; }
    PlayerManager& record() { return *PlayerManager::instance(); }
    bool fileExists(const char* name) const { return std::filesystem::exists(h.dataDir() / name); }
};
