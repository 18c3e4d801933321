// A scene with the advert manager, a player record and a host that records what the manager
// asks of the game, for the advert tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/player_manager.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "services/advert_host.h"
#include "services/orvin_ads_manager.h"

// Rewards, missed rewards and the message go into one list, so a test can check their order as
// well as their number. Pause, panel height and spacer calls are kept in fields of their own and
// leave no entry there.
class RecordingHost final : public AdvertHost {
public:
    void SetPauseBecauseAds(bool paused) override { pauseBecauseAds = paused; }
    void BoosterX2_ActionAfterFinishedAdvert() override { calls.push_back("x2"); }
    void BoosterExtraCash_ActionAfterFinishedAdvert() override { calls.push_back("extraCash"); }
    void DoubleOfflineEarning_ActionAfterFinishedAdvert() override { calls.push_back("doubleOfflineEarning"); }
    void RandomBonus_ActionAfterFinishedAdvert() override { calls.push_back("randomBonus"); }
    void CutTimerToUnlockSlot_ActionAfterFinishedAdvert(int index) override {
        // The slot index becomes part of the entry, so index 3 is recorded as
        // "cutTimerToUnlockSlot 3".
        calls.push_back("cutTimerToUnlockSlot " + std::to_string(index));
    }
    void RewardMissed(BoosterType type) override {
        calls.push_back(std::string("missed ") + OrvinADSManager::BoosterTypeName(type));
    }
    void ShowNoAdvertMessage() override { calls.push_back("message"); }
    bool HasBottomPanel() override { return bottomPanel; }
    void SetBottomPanelHeight(float height) override { bottomPanelHeight = height; }
    void UpdateMainViewWhenBannerIsActive() override { ++spacers; }

    bool pauseBecauseAds = false;
    std::vector<std::string> calls;
    // A test can set this to false to play a game without a bottom panel.
    bool bottomPanel = true;
    float bottomPanelHeight = 0;
    int spacers = 0;
};

// Counts the app's pause and resume notifications.
class PauseProbe : public engine::Component {
public:
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
    int pauses = 0, resumes = 0;
};

class AdvertScene {
public:
    AdvertScene() {
        // The player record and the host are in place before the scene loads, so the advert
        // manager can find both from its first frame.
        PlayerManager::SetInstance(std::make_unique<PlayerManager>(PlayerManager::Empty{}));
        AdvertHost::Install(&host);
        h.engine().RegisterScene("main", [this] {
            engine::Object* o = engine::Object::Create("Adverts");
            o->AddComponent<OrvinADSManager>();
            // Loading the scene again runs this builder again, so the pointer then leads to the
            // newest probe and counts start from 0.
            probe = o->AddComponent<PauseProbe>();
        });
        h.engine().LoadScene("main");
        h.Step();
    }
    ~AdvertScene() {
        AdvertHost::Uninstall(&host);
        PlayerManager::SetInstance(nullptr);
    }
    OrvinADSManager& ads() { return *OrvinADSManager::instance; }
    PlayerManager& player() { return *PlayerManager::instance(); }

    RecordingHost host;
    // Declared after the host, so it is destroyed first, and the recorder outlives the scene's
    // components.
    engine::Harness h;
    PauseProbe* probe = nullptr;
};
