// The player save in memory: a full record to MS-NRBF bytes and back at 10, 100 and 1,000
// floors, and for the files the one-pass codec leaves to it, the graph path at 100 (the
// format layer alone, and the mapping between graph and record alone).
//
// In the same run, when Mono is installed, the platform serializer's peer program
// (tests/interop/SavePeer.cs, bench mode: timed in-process after a warm-up) serializes and
// deserializes the same record, and the ratios are printed after the table. On a busy
// machine, run with --benchmark_repetitions=5: the fastest repetition counts, as the
// fastest of the peer's five windows does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "persistence/nrbf/reader.h"
#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "tests/persistence/sample_record.h"

namespace {

constexpr int kFloorCounts[] = {10, 100, 1000};

void BM_SavePlayerRecord(benchmark::State& state) {
    const auto record = sample::Player(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = save::EncodePlayer(*record);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SavePlayerRecord)->Arg(10)->Arg(100)->Arg(1000);

void BM_LoadPlayerRecord(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto record = save::DecodePlayer(bytes);
        benchmark::DoNotOptimize(record.ok());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadPlayerRecord)->Arg(10)->Arg(100)->Arg(1000);

void BM_WriteGraph(benchmark::State& state) {
    const auto graph = save::PlayerToGraph(*sample::Player(100));
    for (auto _ : state) {
        auto out = nrbf::Write(graph);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteGraph);

void BM_ReadGraph(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(100));
    for (auto _ : state) {
        auto graph = nrbf::Read(bytes, {save::KnownClasses()});
        benchmark::DoNotOptimize(graph.ok());
    }
}
BENCHMARK(BM_ReadGraph);

// The graph to the record, without the format: building the floors and their flags.
void BM_PlayerFromGraph(benchmark::State& state) {
    const auto bytes = save::EncodePlayer(*sample::Player(100));
    const auto graph = nrbf::Read(bytes, {save::KnownClasses()});
    for (auto _ : state) {
        auto record = save::PlayerFromGraph(*graph);
        benchmark::DoNotOptimize(record.ok());
    }
}
BENCHMARK(BM_PlayerFromGraph);

// Keeps the time per iteration of each benchmark, the fastest of its repetitions (on a
// shared machine the others were slowed by someone else), while the console shows them.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // With --benchmark_report_aggregates_only only the aggregates come: the median.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred && run.iterations > 0) {
                const double ns = run.GetAdjustedCPUTime() * Scale(run.time_unit);
                auto [at, added] = nanoseconds.emplace(run.run_name.function_name + "/" + run.run_name.args, ns);
                if (!added && ns < at->second) at->second = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
};

#ifdef STOREYS_SAVE_PEER
// The peer's serialize and deserialize times, in nanoseconds, for the sample at `floors`.
bool PlatformTimes(int floors, double& serialize, double& deserialize) {
    const std::string command =
        std::string("'") + STOREYS_MONO + "' '" + STOREYS_SAVE_PEER + "' bench " + std::to_string(floors) + " 2";
    FILE* peer = popen(command.c_str(), "r");
    if (!peer) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, peer)) {
        const char* at = std::strstr(line, "serialize ");
        if (at && std::sscanf(at, "serialize %lf ns, deserialize %lf ns", &serialize, &deserialize) == 2) found = true;
        std::fputs(line, stdout);
    }
    return pclose(peer) == 0 && found;
}
#endif

void PrintRatios(const Recorder& ours) {
#ifdef STOREYS_SAVE_PEER
    std::printf("\nThe platform serializer (Mono's BinaryFormatter) on the same records, in this run:\n");
    for (int floors : kFloorCounts) {
        const auto save = ours.nanoseconds.find("BM_SavePlayerRecord/" + std::to_string(floors));
        const auto load = ours.nanoseconds.find("BM_LoadPlayerRecord/" + std::to_string(floors));
        if (save == ours.nanoseconds.end() || load == ours.nanoseconds.end()) {
            std::printf("%5d floors: not measured here (see --benchmark_filter)\n", floors);
            continue;
        }
        double serialize = 0, deserialize = 0;
        if (!PlatformTimes(floors, serialize, deserialize)) {
            std::printf("%d floors: the peer program gave no figures\n", floors);
            continue;
        }
        std::printf("%5d floors: save %10.0f ns against %10.0f ns: %6.1fx   load %10.0f ns against %10.0f ns: %6.1fx\n",
                    floors, save->second, serialize, serialize / save->second, load->second, deserialize,
                    deserialize / load->second);
    }
#else
    (void)ours;
    std::printf("\nMono is not installed: no figures of the platform serializer to compare with.\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    PrintRatios(recorder);
    return 0;
}
