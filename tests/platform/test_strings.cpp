// The small text helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/strings.h"

TEST(Strings, TwoDigitsPadsTheMagnitudeAndKeepsTheSign) {
    struct Case {
        std::int64_t value;
        const char* want;
    };
    for (const Case& c : std::initializer_list<Case>{{0, "00"},
                                                     {7, "07"},
                                                     {59, "59"},
                                                     {123, "123"},
                                                     {-5, "-05"},
                                                     {-61, "-61"},
                                                     {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}}) {
        EXPECT_EQ(engine::TwoDigits(c.value), c.want) << c.value;
    }
}

TEST(Strings, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(engine::UpperCase("Shop_2"), "SHOP_2");
    EXPECT_EQ(engine::UpperCase("ice-cream é"), "ICE-CREAM é");
}
