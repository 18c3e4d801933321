// Amount texts: scale steps, decimals, space and dollar sign, rounding, separators.
#include "text/number_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/culture.h"

namespace {

struct Case {
    double value;
    bool decimals, dollar, space;
    const char* want;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormatter::ToString(c.value, c.decimals, c.dollar, c.space), c.want)
            << "value " << c.value << " decimals " << c.decimals << " dollar " << c.dollar << " space "
            << c.space;
    }
}

class NumberFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::NumberCulture::SetOverride(engine::NumberCulture{",", "."}); }
    void TearDown() override { engine::NumberCulture::SetOverride(std::nullopt); }
};

TEST_F(NumberFormatterTest, ScalesSuffixesDecimalsAndFlags) {
    ExpectAll({
        {0, true, true, true, "$0 "},
        {0, false, false, false, "0"},
        {950, false, false, true, "950 "},
        {5000, false, true, true, "$5,000 "},
        {999'999, true, false, false, "999,999"},
        {999'999, true, false, true, "999,999 "},
        {999'999.5, true, false, false, "999,999.50"},
        {999'999.5, false, false, false, "1,000,000"},
        // Millions and billions always show two decimals.
        {1'000'000, false, false, false, "1.00Mi"},
        {1'000'000, false, false, true, "1.00 Mi"},
        {1'234'567, true, true, true, "$1.23 Mi"},
        {2'000'000'000, true, false, true, "2.00 Bi"},
        {2.5e9, false, false, true, "2.50 Bi"},
        // From trillions up, decimals only when asked and the count has a fraction.
        {1.5e12, true, false, true, "1.50 Tr"},
        {1.5e12, false, false, true, "2 Tr"},
        {3e12, true, false, true, "3 Tr"},
        {3.5e12, true, false, false, "3.50Tr"},
        {7.25e15, true, false, true, "7.25 Qu"},
        {4e18, false, false, false, "4Qi"},
        {4e21, false, false, false, "4Se"},
        {4e24, false, false, false, "4Sp"},
        {4e27, false, false, false, "4Oc"},
        {4e30, false, false, false, "4No"},
        {4e33, false, false, false, "4De"},
        {4e36, false, false, false, "4Und"},
        {4e39, false, false, false, "4Dud"},
        // The scale ends at "Dud"; larger values show a large count.
        {1e45, false, false, false, "1,000,000Dud"},
        // The suffix is chosen before rounding.
        {999'999'999, false, false, true, "1,000.00 Mi"},
        {999'999.996, true, false, false, "1,000,000.00"},
        // Negative values reach no step; the dollar sign comes before the minus sign.
        {-2'500'000, false, false, false, "-2,500,000"},
        {-2'500'000, true, false, false, "-2,500,000"},
        {-5, true, true, true, "$-5 "},
        {-1234.5, true, true, false, "$-1,234.50"},
        // Percentages and task counts.
        {172.8, false, false, false, "173"},
    });
}

TEST_F(NumberFormatterTest, RoundsFifteenDigitsThenHalvesAwayFromZero) {
    ExpectAll({
        {1.005, true, false, false, "1.01"},
        {2.675, true, false, false, "2.68"},
        {0.125, true, false, false, "0.13"},
        // The float amount widened is just below the half: it rounds down.
        {static_cast<double>(1.005f), true, false, false, "1.00"},
        {0.05, true, false, false, "0.05"},
        {2.5, false, false, false, "3"},
        {-2.5, false, false, false, "-3"},
        {0.5, false, false, false, "1"},
        {0.49, false, false, false, "0"},
        {9.995, true, false, false, "10.00"},
        {999.999, true, false, false, "1,000.00"},
        // A value that rounds to zero keeps no minus sign.
        {-0.001, true, false, false, "0.00"},
        {-0.4, false, false, false, "0"},
        // Digits beyond the fifteenth are written as zeros.
        {-1234567890123456789.0, false, false, false, "-1,234,567,890,123,460,000"},
    });
}

TEST_F(NumberFormatterTest, CountsSinglePrecisionCannotHoldAreNotWhole) {
    // A "Dud" count beyond 2^24 loses its fraction in single precision and so counts as
    // not whole; a count beyond the single-precision range never does.
    ExpectAll({
        {16'777'217e39, true, false, false, "16,777,217.00Dud"},
        {16'777'217e39, false, false, false, "16,777,217Dud"},
        {1e80, true, false, false, "100,000,000,000,000,000,000,000,000,000,000,000,000,000.00Dud"},
    });
}

TEST_F(NumberFormatterTest, NonFiniteValuesGiveText) {
    const double inf = std::numeric_limits<double>::infinity();
    ExpectAll({
        {std::nan(""), true, true, true, "$NaN "},
        {std::nan(""), false, false, false, "NaN"},
        {-inf, true, false, false, "-Infinity"},
        // Infinity reaches the top step like any huge value.
        {inf, true, false, true, "Infinity Dud"},
    });
}

TEST_F(NumberFormatterTest, FollowsTheNumberCulture) {
    engine::NumberCulture::SetOverride(engine::NumberCulture{".", ","});
    ExpectAll({
        {1'234'567, true, true, true, "$1,23 Mi"},
        {999'999.5, true, false, false, "999.999,50"},
        {-2'500'000, false, false, false, "-2.500.000"},
        {1e45, false, false, false, "1.000.000Dud"},
    });
    // Separators may be longer than one byte (a narrow no-break space).
    engine::NumberCulture::SetOverride(engine::NumberCulture{"\u202f", ","});
    ExpectAll({
        {999'999.5, true, false, true, "999\u202f999,50 "},
        {12'345, false, true, false, "$12\u202f345"},
    });
}

}  // namespace
