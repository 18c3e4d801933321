// The player save in memory: a full record (100 floors) to MS-NRBF bytes and back, the
// format layer alone, and the mapping between object graph and record alone. The platform serializer's figures for the same record come from
// `cmake --build <dir> --target bench_save_platform` (tests/interop/SavePeer.cs, bench).
#include <benchmark/benchmark.h>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/sample_record.h"

namespace {

constexpr int kFloors = 100;

void BM_SavePlayerRecord(benchmark::State& state) {
    const auto record = sample::Player(kFloors);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = save::EncodePlayer(*record);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SavePlayerRecord);

void BM_LoadPlayerRecord(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(kFloors));
    for (auto _ : state) {
        auto record = save::DecodePlayer(bytes);
        benchmark::DoNotOptimize(record.ok());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadPlayerRecord);

void BM_WriteGraph(benchmark::State& state) {
    const auto graph = save::PlayerToGraph(*sample::Player(kFloors));
    for (auto _ : state) {
        auto out = nrbf::Write(graph);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteGraph);

void BM_ReadGraph(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(kFloors));
    for (auto _ : state) {
        auto graph = nrbf::Read(bytes, {save::KnownClasses()});
        benchmark::DoNotOptimize(graph.ok());
    }
}
BENCHMARK(BM_ReadGraph);

// The graph to the record, without the format: building the floors and their flags.
void BM_PlayerFromGraph(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(kFloors));
    const auto graph = nrbf::Read(bytes, {save::KnownClasses()});
    for (auto _ : state) {
        auto record = save::PlayerFromGraph(*graph);
        benchmark::DoNotOptimize(record.ok());
    }
}
BENCHMARK(BM_PlayerFromGraph);

}  // namespace
