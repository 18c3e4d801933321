// One full main-screen refresh with the rows of all ten buildings in the list (one shown),
// every floor unlocked and producing, headless.
#include <benchmark/benchmark.h>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"

namespace {

void BM_UpdateUIWithAllHundredRows(benchmark::State& state) {
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
    {
        scenes::GameWiring wiring;
        engine::Harness h;
        scenes::RegisterScenes();
        h.engine().LoadScene("Main");
        h.Step();
        h.StepSeconds(3.5f);
        PlayerManager& record = *PlayerManager::instance();
        for (auto& slot : record.slots) slot.SetUnlocked();
        GameManager& gm = *GameManager::instance;
        gm.DestroySlotPanels();
        h.Step();
        gm.CreateSlotPanels();
        record.cash = 1e12f;
        for (int i = 0; i < static_cast<int>(record.slots.size()); ++i) record.GetSlot(i).StartProducingOrSpeedUp();
        h.Step();
        for (auto _ : state) gm.UpdateUI();
    }
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
}
BENCHMARK(BM_UpdateUIWithAllHundredRows)->Unit(benchmark::kMicrosecond);

}  // namespace
