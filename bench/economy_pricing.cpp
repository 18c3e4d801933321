// What the main screen asks of the economy on every refresh: the price of every bulk
// option and MAX for all 100 floors, and the total income of the self-running floors.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// A headless engine with the shipped catalogue and a record whose floors are all open at
// a spread of levels, with managers on every other floor.
struct World {
    engine::Engine engine;
    World() {
        engine::Log::SetSink([](const engine::LogLine&) {});
        CatalogueLoad load = LoadCatalogueFile(GameData::CataloguePath());
        if (!load.ok()) std::fprintf(stderr, "%s\n", load.error.c_str());
        engine::Object::Create("GameData")->AddComponent<GameData>(std::move(*load.catalogue));
        PlayerManager::Create();
        PlayerManager& p = *PlayerManager::instance();
        p.cash = 1e12f;
        for (int i = 0; i < 100; ++i) {
            Slot& s = p.GetSlot(i);
            s.SetUnlocked();
            s.UpdateLevelBy(1 + (i * 37) % (s.maxLevel() - 2));
            if (i % 2 == 0) p.BoughtManager(i);
        }
    }
    ~World() { PlayerManager::SetInstance(nullptr); }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_PriceEveryBulkOptionOfEveryFloor(benchmark::State& state) {
    TheWorld();
    PlayerManager& p = *PlayerManager::instance();
    for (auto _ : state) {
        float total = 0;
        for (Slot& s : p.slots) {
            for (int option = 0; option < Constant::NUMBER_BULK_UPGREADE_OPTIONS; ++option) {
                s.bulkLevelUpIndex = option;
                total += s.CalculateCurrentCostValueAdvanced();
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_PriceEveryBulkOptionOfEveryFloor);

void BM_TotalCashPerSecond(benchmark::State& state) {
    TheWorld();
    PlayerManager& p = *PlayerManager::instance();
    for (auto _ : state) benchmark::DoNotOptimize(p.totalCashPerSecond());
}
BENCHMARK(BM_TotalCashPerSecond);

}  // namespace
