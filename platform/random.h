// Uniform random numbers from one process-wide generator (main thread only).
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // An integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive]; minInclusive when maxInclusive <= minInclusive.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends included.
    static float Value();
    // Restarts the sequence: the same seed gives the same numbers. Until the first Seed() the
    // generator is seeded from the OS's random device.
    static void Seed(std::uint32_t seed);
};

}  // namespace engine
