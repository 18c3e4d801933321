// The daily reward's rules on a fake clock and the preference store: the streak, the local
// calendar day, a clock set back, and damaged stored values.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "platform/harness.h"
#include "platform/prefs.h"
#include "services/daily_reward.h"

using namespace engine;

namespace {

// Puts the fake clock at a local date and time.
void SetLocal(Harness& h, int year, int month, int day, int hour, int minute = 0) {
    // The calendar fields are turned into ticks as if they were UTC, then the offset is taken off.
    // With an offset of two hours, 23:59 local becomes 21:59 UTC. The offset is widened first so
    // that the product is worked out in 64 bits.
    const std::int64_t local = DateTime::FromCalendar(year, month, day, hour, minute).ticks;
    h.clock().SetUtcTicks(local - std::int64_t{h.clock().utcOffsetSeconds()} * kTicksPerSecond);
}

PlayerManager EmptyRecord() { return PlayerManager(PlayerManager::Empty{}); }

}  // namespace

TEST(DailyReward, StreakPaysSevenDaysThenStartsOverAndAMissedDayRestartsIt) {
    Harness h;
    PlayerManager player = EmptyRecord();
    struct Visit {
        int daysLater;
        int streakDay;
        int paid;
    };
    int visit = 0;
    float gold = 0;
    // One full streak pays 5+5+10+10+15+15+30 = 90. The jump of two days comes after streak day 3,
    // so the 5 paid there can only be a restart, as day 4 would pay 10.
    for (const Visit& v : std::initializer_list<Visit>{
             {0, 1, 5}, {1, 2, 5}, {1, 3, 10}, {1, 4, 10}, {1, 5, 15}, {1, 6, 15}, {1, 7, 30},
             {1, 1, 5},  // after day 7 the streak starts over
             {1, 2, 5}, {1, 3, 10},
             {2, 1, 5},  // a missed day
             {1, 2, 5}}) {
        h.AdvanceClock(v.daysLater * 86400.0);
        SCOPED_TRACE(testing::Message() << "visit " << visit++);
        ASSERT_TRUE(DailyReward::IsDue());
        // Read before the claim, because claiming moves the streak on.
        EXPECT_EQ(DailyReward::NextStreakDay(), v.streakDay);
        EXPECT_EQ(DailyReward::Claim(player), v.paid);
        gold += static_cast<float>(v.paid);
        EXPECT_EQ(player.gold, gold);
        EXPECT_FALSE(DailyReward::IsDue());
    }
}

TEST(DailyReward, DueOncePerLocalCalendarDay) {
    Harness::Options options;
    options.utcOffsetSeconds = 2 * 3600;
    Harness h(options);
    PlayerManager player = EmptyRecord();
    // With the two-hour offset this is 21:59 UTC, so local midnight is one minute away and UTC
    // midnight is more than two hours away.
    SetLocal(h, 2025, 3, 1, 23, 59);
    EXPECT_TRUE(DailyReward::IsDue());
    EXPECT_EQ(DailyReward::SecondsUntilNextReward(), 0);

    EXPECT_EQ(DailyReward::Claim(player), 5);
    EXPECT_EQ(DailyReward::Claim(player), 0);
    EXPECT_EQ(player.gold, 5);
    EXPECT_DOUBLE_EQ(DailyReward::SecondsUntilNextReward(), 60);
    EXPECT_EQ(DailyReward::NextStreakDay(), 2);

    // Two minutes later it is a new day on the device, though UTC is still on the old one.
    h.AdvanceClock(120);
    // It is now 00:01 on 2 March on the device and 22:01 on 1 March in UTC. Counting days in UTC
    // would refuse this claim.
    EXPECT_TRUE(DailyReward::IsDue());
    EXPECT_EQ(DailyReward::Claim(player), 5);
    // One minute of the new day has gone, which leaves 23 hours and 59 minutes.
    EXPECT_DOUBLE_EQ(DailyReward::SecondsUntilNextReward(), 86400 - 60);
}

TEST(DailyReward, ClockSetBackNeverPaysTwice) {
    Harness h;
    PlayerManager player = EmptyRecord();
    SetLocal(h, 2025, 1, 10, 12);
    ASSERT_EQ(DailyReward::Claim(player), 5);

    // A day back: the claim still holds until it is a day old.
    SetLocal(h, 2025, 1, 9, 12);
    EXPECT_FALSE(DailyReward::IsDue());
    EXPECT_EQ(DailyReward::Claim(player), 0);
    EXPECT_DOUBLE_EQ(DailyReward::SecondsUntilNextReward(), 1.5 * 86400);  // to 11 January, 00:00

    SetLocal(h, 2025, 1, 10, 23);
    EXPECT_FALSE(DailyReward::IsDue());

    SetLocal(h, 2025, 1, 11, 8);
    EXPECT_EQ(DailyReward::NextStreakDay(), 2);
    EXPECT_EQ(DailyReward::Claim(player), 5);
    EXPECT_EQ(player.gold, 10);
}

TEST(DailyReward, AClaimUnderAClockFarAheadDoesNotHoldBackTheRewards) {
    Harness h;
    PlayerManager player = EmptyRecord();
    SetLocal(h, 2125, 1, 10, 12);
    ASSERT_EQ(DailyReward::Claim(player), 5);
    // More than a day ahead, the claim's day is taken as a clock fault: it counts as today's,
    // so nothing is paid today and the wait ends at the next midnight, not in a hundred years.
    SetLocal(h, 2025, 1, 10, 12);
    EXPECT_FALSE(DailyReward::IsDue());
    EXPECT_DOUBLE_EQ(DailyReward::SecondsUntilNextReward(), 0.5 * 86400);
    EXPECT_TRUE(h.log().Contains("days ahead of the clock", LogLevel::Warning));
    SetLocal(h, 2025, 1, 11, 9);
    EXPECT_TRUE(DailyReward::IsDue());
    EXPECT_EQ(DailyReward::Claim(player), 5);
}

TEST(DailyReward, ClaimIsKeptInThePreferenceFile) {
    Harness h;
    PlayerManager player = EmptyRecord();
    ASSERT_EQ(DailyReward::Claim(player), 5);
    PlayerPrefs::ResetForTests();  // the next read comes from the file, as in a new run
    EXPECT_FALSE(DailyReward::IsDue());
    h.AdvanceClock(86400);
    EXPECT_EQ(DailyReward::NextStreakDay(), 2);
}

TEST(DailyReward, DamagedStoredValuesAreLoggedAndRestartTheStreak) {
    struct Case {
        std::int64_t lastDayFromToday;  // or an absolute value when `absolute`
        bool absolute;
        int streakDay;
        const char* warning;
    };
    // Each case damages one value and keeps the other good. The first two pair a bad day with
    // streak day 3, and the last two pair yesterday, which would continue a streak, with a number
    // outside 1 to 7. INT_MAX matters because, taken as a real day, it would look like a clock set
    // back and the reward would not fall due.
    for (const Case& c : std::initializer_list<Case>{
             {-5, true, 3, "DailyRewardLastClaimDay=-5, not a calendar day"},
             {INT_MAX, true, 3, "DailyRewardLastClaimDay=2147483647, not a calendar day"},
             {-1, false, 0, "DailyRewardStreakDay=0, not a streak day"},
             {-1, false, 8, "DailyRewardStreakDay=8, not a streak day"}}) {
        SCOPED_TRACE(c.warning);
        Harness h;
        const std::int64_t today = DateTime::Now().DayNumber();
        PlayerPrefs::SetInt(DailyReward::kLastClaimDayKey,
                            static_cast<int>(c.absolute ? c.lastDayFromToday : today + c.lastDayFromToday));
        PlayerPrefs::SetInt(DailyReward::kStreakDayKey, c.streakDay);

        PlayerManager player = EmptyRecord();
        EXPECT_TRUE(DailyReward::IsDue());
        EXPECT_EQ(DailyReward::SecondsUntilNextReward(), 0);
        EXPECT_EQ(DailyReward::Claim(player), 5);
        EXPECT_TRUE(h.log().Contains(c.warning, LogLevel::Warning));
        // The claim writes good values over the damaged ones: today as the last day, and streak
        // day 1.
        EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kLastClaimDayKey), today);
        EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kStreakDayKey), 1);
    }
}

namespace {

class RecordingStore : public PlayerStore {
public:
    // Notes the gold at the moment of saving, so a save made before the reward was added would
    // show the old amount.
    void Save(const PlayerManager& record) override { savedGold.push_back(record.gold); }
    std::vector<float> savedGold;
};

}  // namespace

TEST(DailyReward, ClaimSavesThePlayerRecordWithTheNewGold) {
    Harness h;
    RecordingStore store;
    PlayerStore::Install(&store);
    PlayerManager player = EmptyRecord();
    player.gold = 50;
    DailyReward::Claim(player);
    DailyReward::Claim(player);  // not due: no second save
    // The store is a local object and has to be taken out before the test ends.
    PlayerStore::Uninstall(&store);
    // 50 gold plus the first day's 5 makes 55, and the single entry shows that the refused claim
    // did not save.
    EXPECT_EQ(store.savedGold, std::vector<float>{55});
}
