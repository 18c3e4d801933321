// The daily reward: once per local calendar day, gold from a seven-day streak that a missed
// day restarts. Its state lives in the preference store; the time comes from the device's
// clock (engine::Clock), so tests move a fake clock.
#pragma once

#include <array>

class PlayerManager;

class DailyReward {
public:
    static constexpr int kStreakLength = 7;
    // Gold paid on day 1 to day 7 of a streak; after day 7 the next day is day 1 again.
    static constexpr std::array<int, kStreakLength> kRewards{5, 5, 10, 10, 15, 15, 30};

    // Preference keys: the local day number (days since 0001-01-01) of the last claim, and
    // the streak day (1-7) it paid.
    static constexpr const char* kLastClaimDayKey = "DailyRewardLastClaimDay";
    static constexpr const char* kStreakDayKey = "DailyRewardStreakDay";

    // A reward can be claimed: none was claimed yet, or the last claim was on an earlier
    // local day. A clock set back to the day of the last claim or before is not a new day.
    static bool IsDue();

    // The streak day (1-7) of the next claim: the day after the last one when the last claim
    // was yesterday, day 1 after a missed day or without a claim. Today's day while one is
    // due; once today's is claimed, the day that tomorrow's claim would pay.
    static int NextStreakDay();

    // The gold of streak day `day` (1-7); 0 outside that range.
    static int RewardForDay(int day);

    // When due: records the claim, pays the day's gold with IncrementGoldBy, saves the player
    // record and returns the gold paid. When not due: changes nothing and returns 0.
    static int Claim(PlayerManager& player);

    // Seconds until the next reward can be claimed (the local midnight after the day of the
    // last claim); 0 while one is due.
    static double SecondsUntilNextReward();
};
