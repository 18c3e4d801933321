// The default text of a float in descriptions: seven significant digits, general format.
#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/culture.h"

namespace {

// Compares the text that engine::FloatToText gives for a table of floats with the expected
// strings, then repeats a few values under another number culture. The culture is an override set
// through a static call, so the fixture sets comma grouping and a decimal point before each test
// and clears the override afterwards.
struct Case {
    float value;
    const char* want;
};

class FloatTextTest : public ::testing::Test {
protected:
    void SetUp() override { engine::NumberCulture::SetOverride(engine::NumberCulture{",", "."}); }
    void TearDown() override { engine::NumberCulture::SetOverride(std::nullopt); }
};

TEST_F(FloatTextTest, GeneralFormatWithSevenDigits) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1234567 and 9999999 fit in seven digits and stay plain; 12345678 needs eight, so it is
    // rounded to 1.234568 and gets an exponent. At the small end 0.0001 is still plain and 0.00001
    // is not.
    for (const Case& c : std::initializer_list<Case>{
             {0.25f * 100.0f, "25"},
             {1.5f, "1.5"},
             {3.0f, "3"},
             {0.0f, "0"},
             {-0.0f, "0"},
             {0.1f, "0.1"},
             {-1.5f, "-1.5"},
             {3.14159274f, "3.141593"},
             {1.0f / 3.0f, "0.3333333"},
             {1234567.0f, "1234567"},
             {12345678.0f, "1.234568E+07"},
             {1e7f, "1E+07"},
             {9999999.0f, "9999999"},
             // Rounding carries into a new digit and so into scientific form.
             {99999999.0f, "1E+08"},
             // An exact half at the eighth digit rounds away from zero.
             {10000005.0f, "1.000001E+07"},
             {0.0001f, "0.0001"},
             {0.00001f, "1E-05"},
             {0.000123456f, "0.000123456"},
             {FLT_MAX, "3.402823E+38"},
             {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
             {std::nanf(""), "NaN"},
             {inf, "Infinity"},
             {-inf, "-Infinity"},
         }) {
        EXPECT_EQ(engine::FloatToText(c.value), c.want) << c.want;
    }
}

TEST_F(FloatTextTest, UsesTheCultureDecimalSeparatorAndNoGrouping) {
    engine::NumberCulture::SetOverride(engine::NumberCulture{".", ","});
    EXPECT_EQ(engine::FloatToText(1.5f), "1,5");
    // The override groups with a point, yet none appears.
    EXPECT_EQ(engine::FloatToText(1234567.0f), "1234567");
    EXPECT_EQ(engine::FloatToText(1.5e-5f), "1,5E-05");
}

}  // namespace
