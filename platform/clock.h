// The device's clock: date-times as 100 ns ticks since 0001-01-01 00:00, and the clock source
// behind them (the system clock in the game, a fake clock moved by hand in tests).
#pragma once

#include <cstdint>

namespace engine {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 1970-01-01 00:00 in ticks.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last representable instant.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A date and time as a plain value. The kind says which clock the ticks were read from; no
// operation converts between local and UTC time (the clock knows the offset, a value does not).
struct DateTime {
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // The current clock's local time (kind Local) and UTC time (kind Utc).
    static DateTime Now();
    static DateTime UtcNow();

    // The given calendar date and time of day. Fields must name a real date from year 1 to
    // 9999 (month 1-12, day within the month, hour 0-23, minute and second 0-59).
    static DateTime FromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    // The 64-bit form the save file stores: kind in the top 2 bits, ticks in the low 62.
    // Kind bits 3 (a local time flagged as ambiguous in a daylight-saving change) read as Local.
    std::uint64_t ToBinaryRaw() const;
    static DateTime FromBinaryRaw(std::uint64_t raw);

    // Whole seconds since 1970-01-01 00:00 (rounded down) and back; the kind is kept as given
    // and seconds outside years 1-9999 are clamped to that range.
    std::int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(std::int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);

    // True when the ticks lie between year 1 and the end of year 9999. Values read from a file
    // may not; the calendar fields below are still defined for them (proleptic calendar).
    bool IsValid() const { return ticks >= 0 && ticks <= kMaxTicks; }

    // Calendar fields of the ticks as they stand (a Local value gives the local date).
    int Year() const;
    int Month() const;  // 1-12
    int Day() const;    // 1-31
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Days since 0001-01-01: two values share a calendar date exactly when their day numbers
    // are equal.
    std::int64_t DayNumber() const;

    // A later (or, for negative seconds, earlier) value of the same kind, to the nearest tick.
    // The result is clamped to the representable range instead of overflowing.
    DateTime AddSeconds(double seconds) const;
    // Seconds from `earlier` to this value (negative when `earlier` is later). Both values
    // should be valid; the kinds are not compared.
    double SecondsSince(const DateTime& earlier) const;
};

// Where the current time comes from. Clock::Current() may be read from any thread; replace
// it (SetCurrent) only on the main thread while no other thread reads it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t UtcNowTicks() const = 0;
    virtual std::int64_t LocalNowTicks() const = 0;

    // The clock in use: the system clock unless one was set.
    static Clock& Current();
    // The clock is not owned and must outlive its use; nullptr restores the system clock.
    static void SetCurrent(Clock* clock);
};

// The operating system's clock. Local time uses the OS time zone's offset at this instant,
// so daylight saving is honoured.
class SystemClock final : public Clock {
public:
    std::int64_t UtcNowTicks() const override;
    std::int64_t LocalNowTicks() const override;
    static SystemClock& Instance();
};

// A clock set and moved by hand; local time is UTC plus a fixed offset. Main thread only.
class FakeClock final : public Clock {
public:
    // By default 2025-01-01 12:00 UTC, offset 0.
    FakeClock();
    FakeClock(std::int64_t utcTicks, int utcOffsetSeconds);

    std::int64_t UtcNowTicks() const override { return utcTicks_; }
    std::int64_t LocalNowTicks() const override;

    // Moves the time by the given seconds, to the nearest tick (negative moves it back).
    void Advance(double seconds);
    void SetUtcTicks(std::int64_t ticks) { utcTicks_ = ticks; }
    void SetUtcOffsetSeconds(int seconds) { utcOffsetSeconds_ = seconds; }
    int utcOffsetSeconds() const { return utcOffsetSeconds_; }

private:
    std::int64_t utcTicks_;
    int utcOffsetSeconds_;
};

// A fake clock made current for the life of this object (tests); restores the previous one.
class ScopedFakeClock {
public:
    ScopedFakeClock();
    ScopedFakeClock(std::int64_t utcTicks, int utcOffsetSeconds);
    ~ScopedFakeClock();
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    FakeClock& operator*() { return clock_; }
    FakeClock* operator->() { return &clock_; }

private:
    FakeClock clock_;
    Clock* previous_;
};

}  // namespace engine
