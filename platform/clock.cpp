// Date-time arithmetic on ticks, the system clock and the fake clock.
#include "platform/clock.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = kUnixEpochTicks / kTicksPerDay;
// The low 62 bits. kMaxTicks is below 2^62, so every valid tick count fits beside the two kind
// bits.
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// Proleptic Gregorian calendar conversions relative to 1970-01-01 (H. Hinnant's algorithms),
// defined for any day count.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula free of leap cases.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2025-01-01: y = 2024, era = 5, yoe = 24, doy = 306, doe = 9072, and 5 * 146097 + 9072 -
    // 719468 = 20089 days.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. Day 20089 gives era 5, doe 9072, yoe 24, doy 306 and mp 10, which
// is January 1; the year is 24 + 2000, plus 1 because January belongs to the next civil year.
CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Division rounding down, for a positive or negative a: FloorDiv(-1, 10) is -1 where plain
// division gives 0. Dates before an epoch depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Stays within 0 to kTicksPerDay - 1 even for negative ticks: -1 is the last tick of day -1.
std::int64_t TicksOfDay(std::int64_t ticks) { return ticks - FloorDiv(ticks, kTicksPerDay) * kTicksPerDay; }

CivilDate DateOf(std::int64_t ticks) { return CivilFromDays(FloorDiv(ticks, kTicksPerDay) - kUnixEpochDays); }

// Seconds to ticks, to the nearest tick, saturated to what the tick range can hold.
std::int64_t SecondsToTicks(double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    // Written as a negated comparison so that NaN also lands here and becomes 0. Clamping comes
    // before the cast because casting an out-of-range double to an integer is undefined.
    if (!(ticks > -static_cast<double>(kMaxTicks))) return std::isnan(ticks) ? 0 : -kMaxTicks;
    if (ticks > static_cast<double>(kMaxTicks)) return kMaxTicks;
    return static_cast<std::int64_t>(ticks);
}

// Reached only through asserts, hence maybe_unused for builds that compile them out.
[[maybe_unused]] bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

[[maybe_unused]] int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A function-local static, so the pointer is ready even when another file's static initialiser
// asks for the time.
std::atomic<Clock*>& CurrentClock() {
    static std::atomic<Clock*> clock{nullptr};
    return clock;
}

}  // namespace

DateTime DateTime::Now() { return {Clock::Current().LocalNowTicks(), DateTimeKind::Local}; }

DateTime DateTime::UtcNow() { return {Clock::Current().UtcNowTicks(), DateTimeKind::Utc}; }

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                DateTimeKind kind) {
    // The month is checked before the day because DaysInMonth indexes its table with it. With
    // asserts compiled out, the fields are not checked at all.
    assert(year >= 1 && year <= 9999 && month >= 1 && month <= 12 && "FromCalendar: year 1-9999, month 1-12");
    assert(day >= 1 && day <= DaysInMonth(year, month) && "FromCalendar: day outside the month");
    assert(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           "FromCalendar: time of day out of range");
    const std::int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
    const std::int64_t seconds = (hour * 60 + minute) * 60 + second;
    return {days * kTicksPerDay + seconds * kTicksPerSecond, kind};
}

std::uint64_t DateTime::ToBinaryRaw() const {
    // The mask keeps the sign bits of negative ticks out of the kind; such ticks do not survive
    // the round trip.
    return (static_cast<std::uint64_t>(kind) << 62) | (static_cast<std::uint64_t>(ticks) & kTicksMask);
}

DateTime DateTime::FromBinaryRaw(std::uint64_t raw) {
    const auto kindBits = static_cast<int>(raw >> 62);
    const DateTimeKind kind = kindBits == 0 ? DateTimeKind::Unspecified
                              : kindBits == 1 ? DateTimeKind::Utc
                                              : DateTimeKind::Local;
    // 62 bits can hold more than kMaxTicks, so check IsValid() on values from outside.
    return {static_cast<std::int64_t>(raw & kTicksMask), kind};
}

// Half a second before 1970 gives -1, not 0.
std::int64_t DateTime::ToUnixSeconds() const { return FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond); }

DateTime DateTime::FromUnixSeconds(std::int64_t seconds, DateTimeKind kind) {
    constexpr std::int64_t kFirst = -kUnixEpochTicks / kTicksPerSecond;
    constexpr std::int64_t kLast = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
    // Clamped before the multiplication, which could otherwise overflow.
    if (seconds < kFirst) seconds = kFirst;
    if (seconds > kLast) seconds = kLast;
    return {kUnixEpochTicks + seconds * kTicksPerSecond, kind};
}

int DateTime::Year() const { return static_cast<int>(DateOf(ticks).year); }
int DateTime::Month() const { return DateOf(ticks).month; }
int DateTime::Day() const { return DateOf(ticks).day; }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(ticks) / (3600 * kTicksPerSecond)); }
// For 13:45:10 the day has run 49510 seconds: 825 whole minutes, and 825 % 60 = 45.
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(ticks) / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(ticks) / kTicksPerSecond % 60); }
std::int64_t DateTime::DayNumber() const { return FloorDiv(ticks, kTicksPerDay); }

DateTime DateTime::AddSeconds(double seconds) const {
    const std::int64_t delta = SecondsToTicks(seconds);
    std::int64_t result = 0;
    // The ticks may be any value, so the sum itself can overflow. That needs both operands to have
    // the same sign, so the sign of delta tells which end was passed.
    if (__builtin_add_overflow(ticks, delta, &result)) result = delta > 0 ? kMaxTicks : 0;
    if (result < 0) result = 0;
    if (result > kMaxTicks) result = kMaxTicks;
    return {result, kind};
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // Subtracted as integers first: as doubles, present-day tick counts are 128 ticks apart and
    // short intervals would lose precision.
    return static_cast<double>(ticks - earlier.ticks) / static_cast<double>(kTicksPerSecond);
}

Clock& Clock::Current() {
    // Acquire pairs with the release in SetCurrent, so a thread that sees the new pointer also
    // sees the clock's earlier writes.
    Clock* clock = CurrentClock().load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::Instance();
}

void Clock::SetCurrent(Clock* clock) { CurrentClock().store(clock, std::memory_order_release); }

std::int64_t SystemClock::UtcNowTicks() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<Ticks>(sinceEpoch).count();
}

std::int64_t SystemClock::LocalNowTicks() const {
    const std::int64_t utc = UtcNowTicks();
    const std::time_t now = static_cast<std::time_t>(FloorDiv(utc - kUnixEpochTicks, kTicksPerSecond));
    // The zone is read again each time, so a change of the device's time zone applies at once.
    tzset();
    std::tm local{};
    // Should the conversion fail, local time is UTC.
    if (localtime_r(&now, &local) == nullptr) return utc;
    // The offset is added to the full tick count, so the fraction of a second dropped for
    // localtime_r is kept.
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

FakeClock::FakeClock() : FakeClock(DateTime::FromCalendar(2025, 1, 1, 12, 0, 0).ticks, 0) {}

FakeClock::FakeClock(std::int64_t utcTicks, int utcOffsetSeconds)
    : utcTicks_(utcTicks), utcOffsetSeconds_(utcOffsetSeconds) {}

std::int64_t FakeClock::LocalNowTicks() const {
    return utcTicks_ + static_cast<std::int64_t>(utcOffsetSeconds_) * kTicksPerSecond;
}

// Goes through AddSeconds, so the time stops at the ends of the valid range.
void FakeClock::Advance(double seconds) { utcTicks_ = DateTime{utcTicks_}.AddSeconds(seconds).ticks; }

// previous_ is never null: with no clock set it holds the system clock. Nested scopes must end in
// reverse order, or an outer clock is restored too early.
ScopedFakeClock::ScopedFakeClock() : previous_(&Clock::Current()) { Clock::SetCurrent(&clock_); }

ScopedFakeClock::ScopedFakeClock(std::int64_t utcTicks, int utcOffsetSeconds)
    : clock_(utcTicks, utcOffsetSeconds), previous_(&Clock::Current()) {
    Clock::SetCurrent(&clock_);
}

ScopedFakeClock::~ScopedFakeClock() { Clock::SetCurrent(previous_); }

}  // namespace engine
