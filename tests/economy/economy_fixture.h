// Shared set-up of the economy tests: a headless engine with a fake clock, the shipped
// catalogue (optionally changed by the test), the task runner and a new player record,
// with the store and the screen hooks recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "platform/harness.h"

// The shipped catalogue, read once per test program.
const Catalogue& ShippedCatalogue();

// Remembers what the floors and the record asked of the main screen.
struct RecordingScreen : ScreenHooks {
    int refreshes = 0;
    int cashAnimations = 0;
    std::vector<int> speedUpEffects;
    std::vector<int> speedUpSounds;
    int bulkOption = 0;

    void OnUpdateUI() override { ++refreshes; }
    void TurnSpeedUpEffect(int slotIndex) override { speedUpEffects.push_back(slotIndex); }
    void TurnSpeedUpSound(int slotIndex) override { speedUpSounds.push_back(slotIndex); }
    void PlayTopCashAnim() override { ++cashAnimations; }
    int bulkLevelUpIndex() override { return bulkOption; }
};

// Counts saves and hands out a record given by the test.
struct RecordingStore : PlayerStore {
    int saves = 0;
    bool exists = false;
    std::function<std::unique_ptr<PlayerManager>()> load;

    bool Exists() override { return exists; }
    std::unique_ptr<PlayerManager> Load() override { return load ? load() : nullptr; }
    void Save(const PlayerManager&) override { ++saves; }
};

class EconomyTest : public ::testing::Test {
protected:
    // Changes the tests make to the shipped catalogue before the holder is created.
    virtual void EditCatalogue(Catalogue&) {}

    void SetUp() override;
    void TearDown() override;

    PlayerManager& player() { return *PlayerManager::instance(); }
    Slot& floor(int index) { return player().GetSlot(index); }
    // Frames of 1/60 s.
    void Frames(int count) { harness.Step(count, 1.0f / 60); }

    engine::Harness harness;
    RecordingScreen screen;
    RecordingStore store;
};
