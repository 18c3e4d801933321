// The reminders the main scene leaves at each start, through the desktop's schedule file.
#include <gtest/gtest.h>

#include <unistd.h>

#include "services/daily_reward.h"
#include "services/mobile_notification_manager.h"
#include "services/notification_file.h"
#include "platform/file_io.h"
#include "popups/options_popup.h"
#include "tests/flow/game_run.h"

namespace {

// The file scheduler over the run's data directory, installed for the test's length.
struct ScheduleFile {
    // Must stay declared before scheduler: members are initialised in the order of declaration,
    // and the scheduler is constructed from this path.
    std::filesystem::path path;
    FileNotificationScheduler scheduler;
    explicit ScheduleFile(const std::filesystem::path& dir)
        : path(dir / notification_file::kFileName), scheduler(path) {
        // Registers the address of a member, so this object must stay where it is while installed;
        // a copy would leave the registration pointing at the first one.
        NotificationScheduler::Install(&scheduler);
    }
    // The body of a destructor runs before the members are destroyed, so the scheduler is
    // unregistered while it still exists.
    ~ScheduleFile() { NotificationScheduler::Uninstall(&scheduler); }
    // Calls Finish on the scheduler before reading, then returns what is in the file itself, so
    // the tests check the stored schedule and not the scheduler's memory.
    std::vector<ScheduledNotification> entries() {
        scheduler.Finish();
        return notification_file::Read(path);
    }
};

}  // namespace

TEST(Notifications, EachStartReplacesTheWholeScheduleWithFive) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The folder is also emptied first, in case an earlier process with the same id left one
    // behind.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("notifications-twice-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ScheduleFile file(dir);
    engine::DateTime start;
    // Two complete starts over one folder. Five entries at the end, not ten, prove that the second
    // start replaced the first one's schedule. The start time is overwritten on each pass, so the
    // due times are measured from the second start.
    for (int run = 0; run < 2; ++run) {
        GameRun game({.dataDir = dir});
        start = engine::DateTime::UtcNow();
        game.h.Step(3);
    }
    const auto entries = file.entries();
    // The loop below reads five entries by index, so any other count has to end the test here.
    ASSERT_EQ(entries.size(), 5u);
    struct Expected {
        const char* title;
        const char* text;
        double hours;
        const char* icon;
    };
    // A fresh player can claim today's reward: the notice is due at once.
    const Expected expected[] = {
        {"Collect money!", "It is good time to collect all earned money.", 12, "large_icon_0"},
        {"We miss you!", "You've been away for 3 days", 36, "large_icon_retention"},
        {"We miss you!", "You've been away for 7 days", 84, "large_icon_retention"},
        {"We miss you!", "You've been away for 15 days", 360, "large_icon_retention"},
        {"Reward for you!", "It is your next day! Come in and claim your reward!", 0, "large_icon_retention"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const GameNotification& n = entries[i].notification;
        EXPECT_EQ(entries[i].channel, "game_channel_0");
        EXPECT_EQ(n.title, expected[i].title);
        EXPECT_EQ(n.text, expected[i].text);
        EXPECT_EQ(n.largeIcon, expected[i].icon);
        EXPECT_EQ(n.smallIcon, i == 0 ? "small_icon_0" : "small_icon_retention");
        // The notice due after 12 hours, for example, must lie 43200 seconds after the start, give
        // or take 2. The slack covers the time between reading the clock here and the game reading
        // it.
        EXPECT_NEAR(n.fireTime.SecondsSince(start), expected[i].hours * 3600, 2) << n.title;
    }
    std::filesystem::remove_all(dir);
}

TEST(Notifications, NothingIsScheduledWhileTheSwitchIsOff) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("notifications-off-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ScheduleFile file(dir);
    {
        // The inner scope ends the first game before the second one opens the same folder. The
        // scheduler outlives both, so the second start finds the schedule left by the first.
        GameRun first({.dataDir = dir});
        first.h.Step(3);
        // Makes sure that there is something to cancel; otherwise the empty schedule at the end
        // would prove nothing.
        ASSERT_EQ(file.entries().size(), 5u);
        first.record().isNotification = false;
        // The second game has its own record and learns of the switch only from the saved one, so
        // the change has to be written out.
        first.record().Save();
    }
    {
        GameRun second({.dataDir = dir});
        second.h.Step(3);
        EXPECT_TRUE(file.entries().empty()) << "the earlier schedule is cancelled as well";
    }
    std::filesystem::remove_all(dir);
}

TEST(Notifications, TheDailyNoticeWaitsForTheNextReward) {
    GameRun run;
    // Created after the run, whose folder it needs, but before the first frames, so that it is
    // installed by the time the game schedules its notices.
    ScheduleFile file(run.h.dataDir());
    run.h.Step(3);
    // The schedule made at the start still treats the reward as claimable. Claiming comes first
    // and ScheduleAll after it, so the new due time is worked out from the claimed state.
    DailyReward::Claim(run.record());
    auto* manager = run.h.engine().FindObjectOfType<MobileNotificationManager>();
    ASSERT_NE(manager, nullptr);
    manager->ScheduleAll();
    const auto entries = file.entries();
    ASSERT_EQ(entries.size(), 5u);
    // Entry 4 is the reward notice, the last of the five. The check after this one requires a wait
    // above zero, which sets this case apart from a fresh player's notice that is due at once.
    EXPECT_NEAR(entries[4].notification.fireTime.SecondsSince(engine::DateTime::UtcNow()),
                DailyReward::SecondsUntilNextReward(), 2);
    EXPECT_GT(DailyReward::SecondsUntilNextReward(), 0);
}

TEST(Notifications, ShowDueHandsOverWhatIsDueAndKeepsTheRest) {
    GameRun run;
    const auto path = run.h.dataDir() / notification_file::kFileName;
    const engine::DateTime t0 = engine::DateTime::FromCalendar(2025, 1, 1, 12, 0, 0, engine::DateTimeKind::Utc);
    std::vector<ScheduledNotification> entries;
    // Deliberately out of order: the file holds 36, 12, 84, while the calls are expected as T12,
    // T36. This shows that due notices are handed over by time and not by their place in the file.
    for (int hours : {36, 12, 84}) {
        entries.push_back({"game_channel_0", {"T" + std::to_string(hours), "x", "s", "l", t0.AddSeconds(hours * 3600.0)}});
    }
    ASSERT_TRUE(notification_file::Write(path, entries));
    std::vector<std::string> shown;
    auto show = [&](const ScheduledNotification& e) {
        shown.push_back(e.notification.title);
        return e.notification.title != "T36";  // the desktop refused this one: it stays
    };
    // At 40 hours the notices for 12 and 36 are due and the one for 84 is not. Both due ones are
    // offered, but the callback refuses T36, so the result counts one and the file keeps T36 and
    // T84.
    EXPECT_EQ(notification_file::ShowDue(path, t0.AddSeconds(40 * 3600.0), show), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"T12", "T36"}));
    const auto left = notification_file::Read(path);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].notification.title, "T36");
    EXPECT_EQ(left[1].notification.title, "T84");

    // One entry has a number as its title and the other has no title. Both are skipped and counted
    // in the message, while the file as a whole is still accepted as a schedule.
    ASSERT_TRUE(engine::WriteFileAtomically(path, R"({"notifications": [{"title": 3}, {"x": 1}]})"));
    std::string problem;
    EXPECT_TRUE(notification_file::Read(path, &problem).empty());
    EXPECT_NE(problem.find("2 damaged entries skipped"), std::string::npos) << problem;
    // Here the whole text cannot be parsed. ShowDue reports it through problem and returns 0
    // instead of failing harder.
    ASSERT_TRUE(engine::WriteFileAtomically(path, "not json"));
    EXPECT_EQ(notification_file::ShowDue(path, t0, show, &problem), 0);
    EXPECT_NE(problem.find("is not a notification schedule"), std::string::npos) << problem;
}

TEST(Notifications, TheOptionsSwitchCancelsAndSchedulesAgain) {
    GameRun run;
    ScheduleFile file(run.h.dataDir());
    run.h.Step(3);
    ASSERT_EQ(file.entries().size(), 5u);
    // Each press flips the switch and acts at once, without a restart: the first press empties the
    // file and the second brings all five notices back.
    run.gm().optionsPopup->NotificationButtonPressed();
    EXPECT_TRUE(file.entries().empty());
    run.gm().optionsPopup->NotificationButtonPressed();
    EXPECT_EQ(file.entries().size(), 5u);
}
