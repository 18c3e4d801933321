// The balance simulator's speed: thirty days of idle play (a visit every four hours) and two
// days of greedy play, each from a new record.
#include <benchmark/benchmark.h>

#include "simulator.h"

namespace {

const Catalogue& Shipped() {
    static const Catalogue catalogue = *LoadCatalogueFile(GameData::CataloguePath()).catalogue;
    return catalogue;
}

void Run(benchmark::State& state, SimOptions options) {
    for (auto _ : state) {
        SimWorld world(Shipped());
        Simulator simulator(world, options);
        simulator.Run();
        state.counters["steps"] = static_cast<double>(simulator.result().steps);
    }
}

void BM_ThirtyDaysIdle(benchmark::State& state) {
    SimOptions options;
    options.strategy = SimOptions::Strategy::Idle;
    options.hours = 30 * 24;
    Run(state, options);
}
BENCHMARK(BM_ThirtyDaysIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoDaysGreedy(benchmark::State& state) {
    SimOptions options;
    options.hours = 48;
    Run(state, options);
}
BENCHMARK(BM_TwoDaysGreedy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
