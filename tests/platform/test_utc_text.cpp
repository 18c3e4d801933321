// UTC instants as text: the forms the command lines and the reminder file take, and the
// dates that do not exist.
#include "platform/utc_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The forms are a date with seconds, with minutes, or alone. Missing parts read as zero, and the Z
// after a time may be left out without changing the instant.
TEST(UtcText, TheThreeFormsReadAsTheInstantTheyName) {
    struct Case {
        const char* text;
        int year, month, day, hour, minute, second;
    };
    // 2000 is divisible by 400 and so has a 29 February; the last two entries are the first and
    // last years of four digits.
    for (const Case& c : {Case{"2025-01-01T12:00:00Z", 2025, 1, 1, 12, 0, 0}, {"2025-01-01T12:34:56", 2025, 1, 1, 12, 34, 56},
                          {"2025-06-30T23:59", 2025, 6, 30, 23, 59, 0}, {"2025-06-30T07:05Z", 2025, 6, 30, 7, 5, 0},
                          {"1999-12-31", 1999, 12, 31, 0, 0, 0}, {"2024-02-29T06:30:00Z", 2024, 2, 29, 6, 30, 0},
                          {"2000-02-29", 2000, 2, 29, 0, 0, 0}, {"0001-01-01", 1, 1, 1, 0, 0, 0},
                          {"9999-12-31T23:59:59Z", 9999, 12, 31, 23, 59, 59}}) {
        const auto parsed = ParseUtcText(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->ticks,
                  DateTime::FromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc).ticks)
            << c.text;
    }
    // Writing uses the full form, with seconds and Z.
    EXPECT_EQ(UtcText(*ParseUtcText("2024-02-29T06:30:00Z")), "2024-02-29T06:30:00Z");
}

TEST(UtcText, DatesThatDoNotExistAndOtherTextAreRefused) {
    // 1900 and 2100 are divisible by 100 but not by 400, so they are not leap years. Hour 24,
    // second 60, offsets, an hour without minutes and years not of four digits are refused as
    // well.
    for (const char* text : {"2023-02-29", "1900-02-29", "2100-02-29T00:00:00Z", "2025-04-31", "2025-13-01",
                             "2025-00-10", "2025-01-00", "0000-01-01", "2025-01-01T24:00:00Z", "2025-01-01T12:60",
                             "2025-01-01T12:00:60Z", "2025-01-01T12:00:00+01", "2025-01-01T12:00:00ZZ",
                             "2025-01-01T12", "2025-01-01 12:00", "25-01-01", "20250-01-01", "2025/01/01", "",
                             "tomorrow"}) {
        EXPECT_FALSE(ParseUtcText(text)) << text;
    }
}

}  // namespace
}  // namespace engine
