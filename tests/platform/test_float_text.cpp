// The text of floats and doubles: the portable writer (snprintf and strtod only) must give
// to_chars' text on every value, since the save's JSON and the number formatter start from it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/bit_cast.h"
#include "platform/float_text.h"

namespace {

using engine::CharsForm;
using engine::FloatChars;
using engine::PortableFloatChars;

// Values where the shortest digits or the fixed/scientific choice are easy to get wrong:
// powers of two (the gap below is half the gap above), powers of ten, the ends of the range,
// whole numbers around 2^53, and the layout's switching points.
std::vector<double> EdgeDoubles() {
    std::vector<double> v = {0.0, -0.0, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.5, 1.5, 2.5, 100, 1e15, 1e16, 1e21,
                             1e22, 1e23, 5e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
                             DBL_MAX, DBL_MIN, DBL_EPSILON, 9007199254740991.0, 9007199254740992.0,
                             9007199254740993.0, 123456789012345678.0, 0.001, 0.0001, 1e-5, 12345e-9,
                             1.7976931348623157e308, 4.9406564584124654e-324, 299792458, 1e7, 1234567.0};
    for (int e = -1074; e <= 1023; e += 7) v.push_back(std::ldexp(1.0, e));
    for (int e = -320; e <= 308; ++e) v.push_back(std::pow(10.0, e));
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        v.push_back(std::nextafter(v[i], 0.0));
        v.push_back(std::nextafter(v[i], HUGE_VAL));
        v.push_back(-v[i]);
    }
    return v;
}

// Every bit pattern class: a fixed seed so a failure names the same values each run.
template <class Bits>
std::vector<Bits> RandomPatterns(std::size_t count) {
    std::mt19937_64 random(20270104);
    std::vector<Bits> bits(count);
    for (auto& b : bits) b = static_cast<Bits>(random());
    return bits;
}

TEST(FloatChars, PortableShortestDoubleEqualsToChars) {
    std::vector<double> values = EdgeDoubles();
    for (const std::uint64_t bits : RandomPatterns<std::uint64_t>(20000)) {
        const double d = engine::BitCast<double>(bits);
        if (std::isfinite(d)) values.push_back(d);
    }
    // Short decimals and the amounts of a game: prices, rates, rounded gains.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<int>(random() % 12)));
    }
    for (const double v : values) {
        ASSERT_EQ(PortableFloatChars(v), FloatChars(v)) << std::hexfloat << v;
    }
}

TEST(FloatChars, PortableShortestFloatEqualsToChars) {
    std::vector<float> values = {0.0f, -0.0f, 0.1f, 1.0f / 3, 16777216.0f, 16777217.0f, FLT_MAX, FLT_MIN,
                                 FLT_TRUE_MIN, FLT_EPSILON, 1e7f, 1e-5f, 1.5f, 100.25f, 3.4e38f};
    for (int e = -149; e <= 127; ++e) values.push_back(std::ldexp(1.0f, e));
    for (int e = -45; e <= 38; ++e) values.push_back(std::pow(10.0f, static_cast<float>(e)));
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
        values.push_back(std::nextafter(values[i], 0.0f));
        values.push_back(std::nextafter(values[i], HUGE_VALF));
        values.push_back(-values[i]);
    }
    for (const std::uint32_t bits : RandomPatterns<std::uint32_t>(30000)) {
        const float f = engine::BitCast<float>(bits);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (const float v : values) {
        ASSERT_EQ(PortableFloatChars(v), FloatChars(v)) << std::hexfloat << v;
    }
}

TEST(FloatChars, PortableFixedAndScientificEqualToChars) {
    std::vector<double> values = EdgeDoubles();
    for (const std::uint64_t bits : RandomPatterns<std::uint64_t>(3000)) {
        const double d = engine::BitCast<double>(bits);
        if (std::isfinite(d)) values.push_back(d);
    }
    for (const double v : values) {
        ASSERT_EQ(PortableFloatChars(v, CharsForm::Fixed, 2), FloatChars(v, CharsForm::Fixed, 2)) << v;
        ASSERT_EQ(PortableFloatChars(v, CharsForm::Scientific, 14), FloatChars(v, CharsForm::Scientific, 14)) << v;
        ASSERT_EQ(PortableFloatChars(v, CharsForm::Scientific, 120), FloatChars(v, CharsForm::Scientific, 120)) << v;
    }
}

// The texts themselves, on whichever writer this platform uses.
TEST(FloatChars, KnownTexts) {
    const struct {
        double value;
        CharsForm form;
        int precision;
        const char* text;
    } cases[] = {
        {0.1, CharsForm::Shortest, 0, "0.1"},
        {-0.0, CharsForm::Shortest, 0, "-0"},
        {1e22, CharsForm::Shortest, 0, "1e+22"},
        {123456.0, CharsForm::Shortest, 0, "123456"},
        {0.0001, CharsForm::Shortest, 0, "1e-04"},  // shorter than "0.0001"
        {0.001, CharsForm::Shortest, 0, "0.001"},
        {1e-5, CharsForm::Shortest, 0, "1e-05"},
        {5e-324, CharsForm::Shortest, 0, "5e-324"},
        {DBL_MAX, CharsForm::Shortest, 0, "1.7976931348623157e+308"},
        {2.675, CharsForm::Fixed, 2, "2.67"},  // 2.67499999… in binary
        {0.125, CharsForm::Fixed, 2, "0.12"},  // an exact half goes to even
        {-1.5, CharsForm::Fixed, 2, "-1.50"},
        {123456.0, CharsForm::Scientific, 3, "1.235e+05"},
        {1e100, CharsForm::Scientific, 0, "1e+100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatChars(c.value, c.form, c.precision), c.text) << c.value;
    }
    EXPECT_EQ(FloatChars(0.1f), "0.1");
    EXPECT_EQ(FloatChars(16777216.0f), "16777216");
    EXPECT_EQ(FloatChars(3.4028235e38f), "3.4028235e+38");
}

}  // namespace
