#include "services/mobile_notification_manager.h"

#include "economy/player_manager.h"
#include "services/daily_reward.h"

void MobileNotificationManager::Start() { StartRoutine(ScheduleOnceTheRecordIsLoaded()); }

// The notifications switch lives in the player record, which the start-up loads in its
// first frame; a start that is refused loads none, and the reminders stay as they were.
engine::Routine MobileNotificationManager::ScheduleOnceTheRecordIsLoaded() {
    while (PlayerManager::loaded() == nullptr) co_await engine::NextFrame{};
    ScheduleAll();
}

void MobileNotificationManager::ScheduleAll() {
    NotificationScheduler* scheduler = NotificationScheduler::Current();
    if (scheduler == nullptr) return;
    scheduler->RegisterNotificationChannel(alerts_channel);
    scheduler->RegisterNotificationChannel(events_channel);
    scheduler->RegisterNotificationChannel(remind_channel);
    scheduler->CancelAllScheduledNotifications();
    const PlayerManager* record = PlayerManager::instance();
    if (record != nullptr && !record->isNotification) return;
    CreateNotification("Collect money!", "It is good time to collect all earned money.",
                       engine::DateTime::UtcNow().AddSeconds(43200), default_smallIconName, default_largeIconName);
    RetentionReminderNotification(129600);
    RetentionReminderNotification(302400);
    RetentionReminderNotification(1296000);
    DailyRewardNotification();
}

void MobileNotificationManager::CreateNotification(const std::string& title, const std::string& mainText,
                                                   const engine::DateTime& timeToFireNotification,
                                                   const std::string& smallIcon, const std::string& largeIcon) {
    NotificationScheduler* scheduler = NotificationScheduler::Current();
    if (scheduler == nullptr) return;
    scheduler->SendNotification({title, mainText, smallIcon, largeIcon, timeToFireNotification}, ChannelID);
}

int MobileNotificationManager::ReminderDays(int seconds) {
    switch (seconds) {
        case 129600: return 3;
        case 302400: return 7;
        case 1296000: return 15;
        default: return 0;
    }
}

void MobileNotificationManager::RetentionReminderNotification(int seconds) {
    CreateNotification("We miss you!", "You've been away for " + std::to_string(ReminderDays(seconds)) + " days",
                       engine::DateTime::UtcNow().AddSeconds(seconds), retention_smallIconName,
                       retention_largeIconName);
}

void MobileNotificationManager::DailyRewardNotification() {
    CreateNotification("Reward for you!", "It is your next day! Come in and claim your reward!",
                       engine::DateTime::UtcNow().AddSeconds(DailyReward::SecondsUntilNextReward()),
                       retention_smallIconName, retention_largeIconName);
}
