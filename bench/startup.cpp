// Start-up of the main scene: building it with the full catalogue and the English database,
// then the first frame, which runs the start-up sequence up to the first interactive frame.
#include <benchmark/benchmark.h>

#include "economy/player_manager.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "platform/log.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"

namespace {

void BM_MainSceneToFirstInteractiveFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PlayerManager::SetInstance(nullptr);
        SettingsGame::SetInstance(nullptr);
        {
            scenes::GameWiring wiring;
            engine::Harness h;
            scenes::RegisterScenes();
            state.ResumeTiming();
            h.engine().LoadScene("Main");
            h.Step();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
}
BENCHMARK(BM_MainSceneToFirstInteractiveFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
