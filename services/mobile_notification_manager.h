// The reminders the game leaves for a player who stays away: at each start of the main scene
// everything scheduled before is cancelled and the whole set scheduled again, so playing
// regularly keeps pushing them into the future. Nothing is scheduled while the player has
// switched notifications off in the options.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/routine.h"
#include "services/notification_scheduler.h"

class MobileNotificationManager : public engine::Component {
public:
    static constexpr const char* ChannelID = "game_channel_0";
    static constexpr const char* NewsChannelID = "news_channel_0";
    static constexpr const char* ReminderChannelID = "rewind_channel_0";

    static constexpr const char* default_smallIconName = "small_icon_0";
    static constexpr const char* default_largeIconName = "large_icon_0";
    static constexpr const char* retention_smallIconName = "small_icon_retention";
    static constexpr const char* retention_largeIconName = "large_icon_retention";

    NotificationChannel alerts_channel{ChannelID, "Alerts", "Alerts from game"};
    NotificationChannel events_channel{NewsChannelID, "News", "News from game"};
    NotificationChannel remind_channel{ReminderChannelID, "Reminders", "Reminders"};

    void Start() override;

    // The channels, the cancel-all and the five notifications, from the device's UTC time.
    void ScheduleAll();
    void CreateNotification(const std::string& title, const std::string& mainText,
                            const engine::DateTime& timeToFireNotification, const std::string& smallIcon,
                            const std::string& largeIcon);
    void RetentionReminderNotification(int seconds);
    void DailyRewardNotification();

    // The day count of an absence reminder: 3, 7 and 15 for its three delays, 0 otherwise.
    static int ReminderDays(int seconds);

private:
    // How long the first schedule waits for the language database (ten seconds of frames).
    static constexpr int kLanguageWaitFrames = 600;
    engine::Routine ScheduleOnceTheRecordIsLoaded();
    engine::ScopedConnection languageChange_;
};
