// The daily reward's rules, on the two preference values and the local calendar day.
#include "services/daily_reward.h"

#include <cstdint>
#include <string>

#include "economy/player_manager.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {

struct ClaimState {
    bool claimed = false;      // a valid last claim is stored
    std::int64_t lastDay = 0;  // its local day number
    int streakDay = 0;         // the streak day it paid, 1-7 (0 when unreadable)
    std::int64_t today = 0;    // the local day number now
};

std::int64_t LastValidDay() { return engine::DateTime{engine::kMaxTicks, engine::DateTimeKind::Local}.DayNumber(); }

// The stored values come from a file the player can edit: a day outside the calendar reads
// as no claim, a streak day outside 1-7 restarts the streak.
ClaimState ReadState() {
    ClaimState s;
    s.today = engine::DateTime::Now().DayNumber();
    if (!engine::PlayerPrefs::HasKey(DailyReward::kLastClaimDayKey)) return s;
    const int day = engine::PlayerPrefs::GetInt(DailyReward::kLastClaimDayKey);
    if (day < 0 || day > LastValidDay()) {
        engine::Log::Warning("daily reward: the preference file holds " + std::string(DailyReward::kLastClaimDayKey) +
                             "=" + std::to_string(day) + ", not a calendar day; taken as no claim");
        return s;
    }
    s.claimed = true;
    s.lastDay = day;
    if (s.lastDay > s.today + 1) {
        // A claim more than a day in the future was made under a clock far ahead; waiting for
        // that day would hold back every reward until it comes.
        engine::Log::Warning("daily reward: the last claim is stored for day " + std::to_string(day) + ", " +
                             std::to_string(s.lastDay - s.today) + " days ahead of the clock; taken as today's");
        s.lastDay = s.today;
        engine::PlayerPrefs::SetInt(DailyReward::kLastClaimDayKey, static_cast<int>(s.today));
    }
    const int streak = engine::PlayerPrefs::GetInt(DailyReward::kStreakDayKey);
    if (streak >= 1 && streak <= DailyReward::kStreakLength) {
        s.streakDay = streak;
    } else {
        engine::Log::Warning("daily reward: the preference file holds " + std::string(DailyReward::kStreakDayKey) +
                             "=" + std::to_string(streak) + ", not a streak day; the streak restarts");
    }
    return s;
}

bool IsDue(const ClaimState& s) { return !s.claimed || s.today > s.lastDay; }

int NextStreakDay(const ClaimState& s) {
    // Up to the day after the last claim the streak goes on; a later day has missed one.
    if (s.claimed && s.today <= s.lastDay + 1) return s.streakDay % DailyReward::kStreakLength + 1;
    return 1;
}

}  // namespace

bool DailyReward::IsDue() { return ::IsDue(ReadState()); }

int DailyReward::NextStreakDay() { return ::NextStreakDay(ReadState()); }

int DailyReward::RewardForDay(int day) {
    if (day < 1 || day > kStreakLength) return 0;
    return kRewards[static_cast<std::size_t>(day - 1)];
}

int DailyReward::Claim(PlayerManager& player) {
    const ClaimState s = ReadState();
    if (!::IsDue(s)) return 0;
    const int day = ::NextStreakDay(s);
    const int gold = RewardForDay(day);
    // The claim is recorded before the gold is paid: a crash in between loses one reward
    // instead of paying it twice.
    engine::PlayerPrefs::SetInt(kLastClaimDayKey, static_cast<int>(s.today));
    engine::PlayerPrefs::SetInt(kStreakDayKey, day);
    player.IncrementGoldBy(static_cast<float>(gold));
    player.Save();
    engine::Log::Info("Daily reward: day " + std::to_string(day) + " of the streak, " + std::to_string(gold) + " gold");
    return gold;
}

double DailyReward::SecondsUntilNextReward() {
    const ClaimState s = ReadState();
    if (::IsDue(s)) return 0;
    const std::int64_t nextMidnight = (s.lastDay + 1) * engine::kTicksPerDay;
    return static_cast<double>(nextMidnight - engine::DateTime::Now().ticks) / engine::kTicksPerSecond;
}
