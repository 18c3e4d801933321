// Amount formatting cost: one iteration formats 300 mixed amounts, about what a busy frame
// of the main screen and an open list popup write.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "platform/culture.h"
#include "platform/float_text.h"
#include "text/number_formatter.h"

namespace {

struct Amount {
    double value;
    bool decimals, dollar, space;
};

// Prices, profits and cash from a few hundred up to trillions, whole and fractional, the way
// float amounts reach the formatter; a few gold counts and percentages.
std::vector<Amount> MixedAmounts() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(0.0, 16.0);
    std::uniform_int_distribution<int> kind(0, 4);
    std::vector<Amount> amounts;
    for (int i = 0; i < 300; ++i) {
        const float value = static_cast<float>(std::pow(10.0, exponent(random)));
        switch (kind(random)) {
            case 0: amounts.push_back({value, true, true, true}); break;     // cash, profits
            case 1: amounts.push_back({value, false, true, true}); break;    // cash prices
            case 2: amounts.push_back({static_cast<float>(static_cast<int>(value) % 5000), false, false, true}); break;  // gold
            case 3: amounts.push_back({value, true, false, true}); break;    // contract target
            default: amounts.push_back({static_cast<float>(static_cast<int>(value) % 1000), false, false, false}); break;  // percentages
        }
    }
    return amounts;
}

void BM_FormatMixedAmounts(benchmark::State& state) {
    engine::NumberCulture::SetOverride(engine::NumberCulture{",", "."});
    const std::vector<Amount> amounts = MixedAmounts();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Amount& a : amounts) {
            std::string text = NumberFormatter::ToString(a.value, a.decimals, a.dollar, a.space);
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["amounts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * amounts.size()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(bytes);
    engine::NumberCulture::SetOverride(std::nullopt);
}
BENCHMARK(BM_FormatMixedAmounts)->Unit(benchmark::kMicrosecond);

void BM_FloatToText(benchmark::State& state) {
    const float values[] = {25.0f, 1.5f, 3.0f, 0.125f, 12.5f, 2.0f, 1234567.0f, 0.3333333f};
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(engine::FloatToText(v));
    }
}
BENCHMARK(BM_FloatToText);

}  // namespace
