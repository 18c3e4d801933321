// The process-wide random source: ranges, empty ranges, and repeatable seeded sequences.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <set>
#include <vector>

namespace engine {
namespace {

// These tests seed the shared generator and then check what its draws return, so a run gives the
// same numbers each time. Since the state is process-wide, a test that depends on a sequence seeds
// first, and each draw moves the state on for the next one. Limits of int and reversed bounds are
// included because the width of a range can overflow int.
TEST(RandomTest, SameSeedSameSequenceOnEveryPlatform) {
    // The three kinds of draw are interleaved, so a change in how much of the generator one call
    // uses would shift the later values. A double holds int and float values exactly, which makes
    // the comparison exact.
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(Random::Range(0, 1000));
            values.push_back(Random::Range(-1.0f, 1.0f));
            values.push_back(Random::Value());
        }
        return values;
    };
    Random::Seed(1234);
    const auto first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);

    // The generator's first output for its default seed is 3499211612; the ranges are a plain
    // fold of it, not a library distribution that differs between standard libraries.
    Random::Seed(5489);
    // 3499211612 modulo 10 is 2; scaling the output to the range instead would give 8.
    EXPECT_EQ(Random::Range(0, 10), 2);
    Random::Seed(5489);
    // The divisor is the largest 32-bit value, so the highest output maps to exactly 1; here the
    // result is about 0.8147.
    EXPECT_FLOAT_EQ(Random::Value(), static_cast<float>(3499211612.0 / 4294967295.0));
}

TEST(RandomTest, IntegerRangeCoversMinAndExcludesMax) {
    Random::Seed(99);
    struct Case { int min, max; };
    for (const auto& c : std::initializer_list<Case>{{-3, 4}, {0, 2}, {-7270, -2000}, {INT_MIN, INT_MAX}}) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // The width is taken in long long because INT_MAX - INT_MIN does not fit an int. Only the
        // narrow ranges, 7 and 2 values wide, can be expected to show all their values in 5000
        // draws.
        if (static_cast<long long>(c.max) - c.min <= 7) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, EmptyOrReversedRangesGiveTheMinimum) {
    struct Case { int min, max; };
    // In the last case max - min would overflow an int, so the bounds cannot be told apart by the
    // sign of their difference.
    for (const auto& c : std::initializer_list<Case>{{5, 5}, {5, 2}, {INT_MAX, INT_MIN}}) {
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(Random::Range(3.0f, 1.0f), 3.0f);
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    Random::Seed(7);
    for (int i = 0; i < 5000; ++i) {
        const float speed = Random::Range(0.15f, 0.25f);
        ASSERT_GE(speed, 0.15f);
        ASSERT_LE(speed, 0.25f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
}  // namespace engine
