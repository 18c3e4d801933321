// The small text helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/strings.h"

// Each helper is called with fixed input and its text compared; none of these tests needs an
// engine or set-up. The tables concentrate on the edges: signs, the lowest 64-bit number,
// fractions of a second, non-ASCII letters and placeholders without a value.
TEST(Strings, TwoDigitsPadsTheMagnitudeAndKeepsTheSign) {
    struct Case {
        std::int64_t value;
        const char* want;
    };
    // The sign does not count towards the two digits, so -5 gives "-05". The lowest value has no
    // positive counterpart in 64 bits, so it cannot simply be negated to get its digits.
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

TEST(Strings, ACountdownNeverReadsSixtySecondsOrANegativePart) {
    struct Case {
        double seconds;
        const char* want;
    };
    // 7509 is 2 * 3600 + 5 * 60 + 9, hence "2:05:09"; hours are not padded. Fractions are cut off,
    // not rounded: rounding 59.98 would give 60 seconds.
    for (const Case& c : std::initializer_list<Case>{
             {600, "0:10:00"},
             {7509, "2:05:09"},
             {10800, "3:00:00"},
             {899.5, "0:14:59"},  // a booster half a second in
             {299.5, "0:04:59"},
             {59.98, "0:00:59"},
             {0, "0:00:00"},
             {-5.3, "0:00:00"},  // run out: the ready state, not "0:00:-05"
             {-65, "0:00:00"},
             {-1.8e12, "0:00:00"},
             {1.8e12, "0:00:00"},  // beyond whole-number fields
         }) {
        EXPECT_EQ(engine::CountdownText(c.seconds), c.want) << c.seconds;
    }
}

TEST(Strings, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(engine::UpperCase("Shop_2"), "SHOP_2");
    // In UTF-8 the é is two bytes outside ASCII, and both must pass through unchanged.
    EXPECT_EQ(engine::UpperCase("ice-cream é"), "ICE-CREAM é");
}

TEST(Strings, FilledPutsEachValueInItsPlaceInAnyOrder) {
    EXPECT_EQ(engine::Filled("{0} of {1} tasks", {"2", "3"}), "2 of 3 tasks");
    EXPECT_EQ(engine::Filled("Raise the {1} floor to level {0}", {"25", "Bar"}), "Raise the Bar floor to level 25");
    EXPECT_EQ(engine::Filled("{0} level {1}: profit ×{2}", {"Counter", "25"}), "Counter level 25: profit ×{2}")
        << "a place without a value stays";
    // The first value is itself "{1}"; replacing the places in repeated passes over the result
    // would turn it into "Have x".
    EXPECT_EQ(engine::Filled("Have {0}", {"{1}", "x"}), "Have {1}") << "a value is not filled again";
}
