#include "services/mobile_notification_manager.h"

#include "economy/player_manager.h"
#include "services/daily_reward.h"
#include "text/localization_manager.h"

namespace {

// The text of a key in the player's language, or the English text when there is no
// language loaded (or the database lacks the key).
std::string Text(const char* key, const char* english) {
    LocalizationManager* texts = LocalizationManager::instance;
    if (texts == nullptr || !texts->isLoaded()) return english;
    std::string text = texts->StringForKey(key);
    return text.empty() ? std::string(english) : text;
}

}  // namespace

void MobileNotificationManager::Start() {
    StartRoutine(ScheduleOnceTheRecordIsLoaded());
    // The reminders speak the language the player picks, from the moment it is picked.
    if (LocalizationManager* texts = LocalizationManager::instance) {
        languageChange_ = texts->OnLanguageChanged.Connect([this] {
            if (PlayerManager::loaded() != nullptr) ScheduleAll();
        });
    }
}

// The notifications switch lives in the player record, which the start-up loads in its
// first frame (a start that is refused loads none, and the reminders stay as they were); the
// texts come with the language database, loaded soon after.
engine::Routine MobileNotificationManager::ScheduleOnceTheRecordIsLoaded() {
    while (PlayerManager::loaded() == nullptr) co_await engine::NextFrame{};
    for (int frame = 0; frame < kLanguageWaitFrames; ++frame) {
        const LocalizationManager* texts = LocalizationManager::instance;
        if (texts == nullptr || texts->isLoaded()) break;
        co_await engine::NextFrame{};
    }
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
    CreateNotification(Text("Reminder_collectTitle", "Collect money!"),
                       Text("Reminder_collectText", "It is good time to collect all earned money."),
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
    // Every notification made here goes out under ChannelID, the id that alerts_channel registers.
    scheduler->SendNotification({title, mainText, smallIcon, largeIcon, timeToFireNotification}, ChannelID);
}

// The cases must match the delays ScheduleAll passes: a new delay without a case here would tell
// the player "0 days".
int MobileNotificationManager::ReminderDays(int seconds) {
    switch (seconds) {
        case 129600: return 3;
        case 302400: return 7;
        case 1296000: return 15;
        default: return 0;
    }
}

void MobileNotificationManager::RetentionReminderNotification(int seconds) {
    const int days = ReminderDays(seconds);
    std::string text = "You've been away for " + std::to_string(days) + " days";
    if (LocalizationManager* texts = LocalizationManager::instance; texts != nullptr && texts->isLoaded()) {
        if (std::string counted = texts->CountText("Reminder_awayDays", days); !counted.empty()) text = counted;
    }
    CreateNotification(Text("Reminder_awayTitle", "We miss you!"), text,
                       engine::DateTime::UtcNow().AddSeconds(seconds), retention_smallIconName,
                       retention_largeIconName);
}

void MobileNotificationManager::DailyRewardNotification() {
    CreateNotification(Text("Reminder_rewardTitle", "Reward for you!"),
                       Text("Reminder_rewardText", "It is your next day! Come in and claim your reward!"),
                       engine::DateTime::UtcNow().AddSeconds(DailyReward::SecondsUntilNextReward()),
                       retention_smallIconName, retention_largeIconName);
}
