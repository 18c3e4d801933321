// Date-time ticks, calendar fields, the stored 64-bit form, and the clock sources.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace engine {
namespace {

// Expected ticks were computed independently (Python's datetime, which counts from year 1).
TEST(DateTimeCalendar, FieldsAndTicksAgreeBothWays) {
    struct Case { int y, mo, d, h, mi, s; std::int64_t ticks; };
    // 1900 is divisible by 100 but not by 400, so 1 March follows 28 February; 2000 is divisible
    // by 400 and has its 29th. The first and last rows sit at the two ends of the calendar.
    for (const auto& c : std::initializer_list<Case>{
             {1, 1, 1, 0, 0, 0, 0},
             {1900, 3, 1, 0, 0, 0, 599'317'056'000'000'000},          // after a non-leap February
             {1970, 1, 1, 0, 0, 0, kUnixEpochTicks},
             {2000, 2, 29, 23, 59, 59, 630'874'655'990'000'000},      // leap day of a century year
             {2024, 12, 31, 0, 0, 1, 638'712'000'010'000'000},
             {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000}}) {
        const DateTime dt = DateTime::FromCalendar(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(dt.ticks, c.ticks) << c.y << "-" << c.mo << "-" << c.d;
        // Built from the expected ticks and not from dt, so an error in FromCalendar cannot cancel
        // out one in the fields. The Local kind also shows that the fields are read from the ticks
        // without any zone shift.
        const DateTime back{c.ticks, DateTimeKind::Local};
        EXPECT_EQ(back.Year(), c.y) << c.ticks;
        EXPECT_EQ(back.Month(), c.mo) << c.ticks;
        EXPECT_EQ(back.Day(), c.d) << c.ticks;
        EXPECT_EQ(back.Hour(), c.h) << c.ticks;
        EXPECT_EQ(back.Minute(), c.mi) << c.ticks;
        EXPECT_EQ(back.Second(), c.s) << c.ticks;
        EXPECT_TRUE(back.IsValid());
    }
    // The last valid tick is still inside second 59; one more tick leaves the calendar.
    EXPECT_EQ(DateTime{kMaxTicks}.Second(), 59);
    EXPECT_FALSE(DateTime{kMaxTicks + 1}.IsValid());
    EXPECT_FALSE(DateTime{-1}.IsValid());
}

TEST(DateTimeCalendar, DayNumberChangesExactlyAtMidnight) {
    const DateTime midnight = DateTime::FromCalendar(2024, 3, 10);
    const DateTime lastTickBefore{midnight.ticks - 1};
    // 86,399 seconds after midnight is the last whole second of the same day, while a single tick
    // before midnight already belongs to the day before.
    EXPECT_EQ(midnight.DayNumber(), midnight.AddSeconds(86'399).DayNumber());
    EXPECT_EQ(lastTickBefore.DayNumber() + 1, midnight.DayNumber());
    EXPECT_EQ(DateTime{0}.DayNumber(), 0);
    EXPECT_EQ(DateTime::FromCalendar(1970, 1, 1).DayNumber(), 719'162);
}

TEST(DateTimeBinary, KindInTopBitsTicksInLow62) {
    const std::int64_t y2000 = DateTime::FromCalendar(2000, 1, 1).ticks;
    const std::int64_t leapMorning = DateTime::FromCalendar(2024, 2, 29, 6, 30).ticks;
    struct Case { DateTime value; std::uint64_t raw; };
    // The top two bits hold the kind: 0x48c1... begins with binary 01 for Utc and 0x88dc... with
    // 10 for Local. The last row fills in the largest valid ticks, which still leave those two
    // bits alone.
    for (const auto& c : std::initializer_list<Case>{
             {{0, DateTimeKind::Unspecified}, 0},
             {{y2000, DateTimeKind::Utc}, 0x48c1'2202'47e4'4000},
             {{leapMorning, DateTimeKind::Local}, 0x88dc'38ef'dadc'a400},
             {{kMaxTicks, DateTimeKind::Utc}, (std::uint64_t{1} << 62) | kMaxTicks}}) {
        EXPECT_EQ(c.value.ToBinaryRaw(), c.raw) << c.value.ticks;
        const DateTime back = DateTime::FromBinaryRaw(c.raw);
        EXPECT_EQ(back.ticks, c.value.ticks) << std::hex << c.raw;
        EXPECT_EQ(back.kind, c.value.kind) << std::hex << c.raw;
    }
    // Kind bits 3 mark a local time in the repeated hour of a daylight-saving change.
    const DateTime ambiguous = DateTime::FromBinaryRaw((std::uint64_t{3} << 62) | 42);
    EXPECT_EQ(ambiguous.kind, DateTimeKind::Local);
    EXPECT_EQ(ambiguous.ticks, 42);
    // Damaged stored ticks beyond year 9999 come back as they are, flagged invalid.
    const DateTime beyond = DateTime::FromBinaryRaw((std::uint64_t{1} << 62) - 1);
    // The raw value has kind bits 00 and all 62 tick bits set, which is far above kMaxTicks. The
    // ticks are not clamped, so code that reads stored dates has to ask IsValid().
    EXPECT_FALSE(beyond.IsValid());
    EXPECT_GT(beyond.Year(), 9999);
}

TEST(DateTimeUnix, SecondsRoundDownAndConvertBack) {
    EXPECT_EQ(DateTime{kUnixEpochTicks}.ToUnixSeconds(), 0);
    EXPECT_EQ(DateTime{kUnixEpochTicks + kTicksPerSecond - 1}.ToUnixSeconds(), 0);
    // One tick before the epoch belongs to second -1. Plain integer division rounds towards zero
    // and would give 0 here.
    EXPECT_EQ(DateTime{kUnixEpochTicks - 1}.ToUnixSeconds(), -1);
    const DateTime t = DateTime::FromUnixSeconds(1'700'000'000);
    EXPECT_EQ(t.kind, DateTimeKind::Utc);
    EXPECT_EQ(t.ToUnixSeconds(), 1'700'000'000);
    EXPECT_EQ(t.Year(), 2023);
    EXPECT_EQ(t.Month(), 11);
    EXPECT_EQ(t.Day(), 14);
    // This many seconds before 1970 is the first moment of year 1. The two extremes below cannot
    // be multiplied by the ticks per second without overflowing, so they have to be clamped and
    // not computed.
    EXPECT_EQ(DateTime::FromUnixSeconds(-62'135'596'800).ticks, 0);
    EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MIN).ticks, 0);
    EXPECT_TRUE(DateTime::FromUnixSeconds(INT64_MAX).IsValid());
}

TEST(DateTimeArithmetic, AddSecondsRoundsToTicksAndClamps) {
    const DateTime start{DateTime::FromCalendar(2024, 12, 31, 23, 59, 59).ticks, DateTimeKind::Local};
    // From the last second of 2024, 1.5 seconds lead to half a second into 2025, so the carry goes
    // through all the fields up to the year.
    const DateTime next = start.AddSeconds(1.5);
    EXPECT_EQ(next.kind, DateTimeKind::Local);
    EXPECT_EQ(next.Year(), 2025);
    EXPECT_EQ(next.ticks - start.ticks, 15'000'000);
    // A tick is 0.0000001 seconds, so this is 0.4 of a tick and rounds to none; the next line is
    // 0.6 of a tick and rounds to one.
    EXPECT_EQ(start.AddSeconds(0.00000004).ticks, start.ticks);
    EXPECT_EQ(start.AddSeconds(0.00000006).ticks, start.ticks + 1);
    EXPECT_DOUBLE_EQ(next.SecondsSince(start), 1.5);
    EXPECT_DOUBLE_EQ(start.SecondsSince(next), -1.5);

    // 1e300 fits no 64-bit integer, and converting it would be undefined, so the limit has to be
    // applied while the value is still a double. The NaN below needs a check of its own, since it
    // compares false with any limit.
    EXPECT_EQ(start.AddSeconds(1e300).ticks, kMaxTicks);
    EXPECT_EQ(start.AddSeconds(-1e300).ticks, 0);
    EXPECT_EQ(DateTime{kMaxTicks - 5}.AddSeconds(1).ticks, kMaxTicks);
    EXPECT_EQ(DateTime{5}.AddSeconds(-1).ticks, 0);
    EXPECT_EQ(start.AddSeconds(std::numeric_limits<double>::quiet_NaN()).ticks, start.ticks);
}

TEST(FakeClockTest, NowFollowsTheCurrentClockAndItsOffset) {
    // 22:30 on 30 June plus two hours is 00:30 on 1 July, so local and UTC time differ in month as
    // well as in hour. At minus five hours it is 17:30, still the 30th.
    const std::int64_t utc = DateTime::FromCalendar(2025, 6, 30, 22, 30).ticks;
    {
        ScopedFakeClock clock(utc, 2 * 3600);
        EXPECT_EQ(DateTime::UtcNow().ticks, utc);
        EXPECT_EQ(DateTime::UtcNow().kind, DateTimeKind::Utc);
        const DateTime local = DateTime::Now();
        EXPECT_EQ(local.kind, DateTimeKind::Local);
        EXPECT_EQ(local.Month(), 7);  // the local date has already moved on
        EXPECT_EQ(local.Hour(), 0);

        clock->Advance(90.25);
        // 90.25 seconds at ten million ticks each are 902,500,000 ticks. Going back by the same
        // amount has to land on the starting tick exactly.
        EXPECT_EQ(DateTime::UtcNow().ticks, utc + 902'500'000);
        clock->Advance(-90.25);
        EXPECT_EQ(DateTime::UtcNow().ticks, utc);
        clock->SetUtcOffsetSeconds(-5 * 3600);
        EXPECT_EQ(DateTime::Now().Day(), 30);
        clock->SetUtcTicks(0);
        EXPECT_EQ(DateTime::UtcNow().ticks, 0);
        {
            // Scopes nest: the inner clock begins at its default, noon on 1 January 2025, and its
            // end brings back the outer clock, still at the 0 set before.
            ScopedFakeClock inner;
            EXPECT_EQ(DateTime::UtcNow().ticks, DateTime::FromCalendar(2025, 1, 1, 12).ticks);
        }
        EXPECT_EQ(DateTime::UtcNow().ticks, 0);  // the outer clock is back
    }
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());

    FakeClock manual;
    Clock::SetCurrent(&manual);
    EXPECT_EQ(&Clock::Current(), &manual);
    // The clock was handed over as a plain pointer to a local object, so it has to be withdrawn
    // before that object goes out of scope. Null selects the system clock.
    Clock::SetCurrent(nullptr);
    EXPECT_EQ(&Clock::Current(), &SystemClock::Instance());
}

// Sets TZ for one test and puts the previous value back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copies the text, because the pointer from getenv may no longer be valid after setenv.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // conversions.
        tzset();
    }
    ~ScopedTimeZone() {
        // An unset TZ and an empty one are different settings, so a variable that was missing is
        // removed again and not set to empty text.
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(SystemClockTest, LocalTimeIsUtcPlusTheZoneOffset) {
    // POSIX counts the offset westwards, so the sign in the zone text is the opposite of the usual
    // one: "-5:30" is 5.5 hours ahead of UTC, or 19,800 seconds.
    struct Case { const char* zone; std::int64_t offsetSeconds; };
    // Fixed-offset zones in POSIX form, so no zone database is needed.
    for (const auto& c : std::initializer_list<Case>{
             {"UTC0", 0}, {"<+0530>-5:30", 5 * 3600 + 1800}, {"<-03>3", -3 * 3600}}) {
        ScopedTimeZone zone(c.zone);
        const SystemClock& clock = SystemClock::Instance();
        // The local reading is taken between two UTC readings. With the offset taken off it has to
        // lie between them, which needs no tolerance for a slow machine.
        const std::int64_t before = clock.UtcNowTicks();
        const std::int64_t local = clock.LocalNowTicks();
        const std::int64_t after = clock.UtcNowTicks();
        const std::int64_t utcOfLocal = local - c.offsetSeconds * kTicksPerSecond;
        EXPECT_LE(before, utcOfLocal) << c.zone;
        EXPECT_LE(utcOfLocal, after) << c.zone;
    }
}

}  // namespace
}  // namespace engine
