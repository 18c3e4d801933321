// A run of the real game in the test harness: the game's wiring as main installs it, the
// main scene on a fake clock, with the game's process-wide records forgotten before and
// after, so runs do not leak into each other.
#pragma once

#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/adverts.h"
#include "platform/harness.h"
#include "platform/ui.h"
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

// Installs an advert service (or nothing, for null) for as long as it lives; a fixture holds
// one ahead of its GameRun so the game starts with the service in place.
struct InstalledAdvertService {
    explicit InstalledAdvertService(engine::AdvertService* s) : service(s) { engine::AdvertService::Install(s); }
    ~InstalledAdvertService() { engine::AdvertService::Uninstall(service); }
    InstalledAdvertService(const InstalledAdvertService&) = delete;
    InstalledAdvertService& operator=(const InstalledAdvertService&) = delete;
    engine::AdvertService* service;
};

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
    // Whether the data directory holds the file once the saves handed over are written.
    bool fileExists(const char* name) const {
        wiring.FinishSaves();
        return std::filesystem::exists(h.dataDir() / name);
    }

    // A finger on the middle of the object at `path`, through the hit test, and one frame.
    void TapOn(std::string_view path) {
        engine::Object* o = h.Find(path);
        ASSERT_NE(o, nullptr) << path;
        const engine::Rect box = engine::WorldRectOf(*o);
        h.Tap({box.x + box.w / 2, box.y + box.h / 2});
        h.Step();
    }
    // Once the welcome is over, a tap on each of the seven panels of the introduction.
    void PassTheIntroduction() {
        for (int tap = 0; tap < 7; ++tap) {
            h.Tap({540, 960});
            h.Step();
        }
    }
    // A newcomer's first taps, once the welcome is over: the introduction, then the first
    // stage of the tutorial (the bar, its upgrade button) and the upgrade popup it opens,
    // closed again; the bar's sale is in when it returns.
    void PassTheIntroductionAndFirstStage() {
        PassTheIntroduction();
        TapOn("Canvas/FloorList/Viewport/Content/SlotPanel_Bar/Icon");
        TapOn("Canvas/FloorList/Viewport/Content/SlotPanel_Bar/UpgradeButton");
        h.StepSeconds(0.3f);
        TapOn("Popups/UpgradeEachFloorPopup/Panel/CloseButton");
        h.StepSeconds(1.0f);  // the bar's first sale is in by now
    }
};
