// The generator is a std::mt19937, whose output the standard fixes for a given seed. The
// mapping to ranges is our own rather than std's distributions (whose results differ between
// standard libraries), so a seeded run plays the same everywhere.
#include "platform/random.h"

#include <algorithm>
#include <array>
#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator = [] {
        std::random_device device;
        std::array<std::uint32_t, 8> words{};
        for (auto& word : words) word = device();
        std::seed_seq seq(words.begin(), words.end());
        return std::mt19937(seq);
    }();
    return generator;
}

// Uniform in [0, bound) by rejection, so no value is favoured; bound >= 1.
std::uint32_t Below(std::uint32_t bound) {
    // Draws below `limit` fold evenly onto [0, bound); 0 stands for all 2^32 draws.
    const auto limit = static_cast<std::uint32_t>(0x1'0000'0000ull - 0x1'0000'0000ull % bound);
    for (;;) {
        const std::uint32_t draw = Generator()();
        if (limit == 0 || draw < limit) return draw % bound;
    }
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    const float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding may step just past either end.
    return std::clamp(value, minInclusive, maxInclusive);
}

float Random::Value() { return static_cast<float>(Generator()() / 4294967295.0); }

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

}  // namespace engine
