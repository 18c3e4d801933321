// Everything the game installs for a run, in one place and in order: the file stores of
// both records, then the text lookup, then the screen hooks; torn down in reverse. The
// game's main makes one before it loads a scene, and so do the tests and benchmarks that run
// the game. Nothing is installed before main.
#pragma once

#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "persistence/data_manager.h"

namespace scenes {

class GameWiring {
public:
    GameWiring();
    ~GameWiring();
    GameWiring(const GameWiring&) = delete;
    GameWiring& operator=(const GameWiring&) = delete;

    // Waits until the saves handed over so far are on disk.
    void FinishSaves() const { stores_.Finish(); }

private:
    // The texts of the scene's localisation manager while one lives; "" otherwise.
    class SceneTexts final : public StringLookup {
    public:
        std::string StringForKey(const std::string& key) override;
    };
    // The main-scene controller's answers while it lives; nothing otherwise.
    class SceneScreen final : public ScreenHooks {
    public:
        void OnUpdateUI() override;
        void TurnSpeedUpEffect(int slotIndex) override;
        void TurnSpeedUpSound(int slotIndex) override;
        void PlayTopCashAnim() override;
        int bulkLevelUpIndex() override;
    };

    FileStores stores_;
    SceneTexts texts_;
    SceneScreen screen_;
};

}  // namespace scenes
