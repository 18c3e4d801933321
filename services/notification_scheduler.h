// Local notifications: the scheduler the game hands its reminders to. The desktop's is the
// schedule file that storeys-notify shows (services/notification_file.h); tests install their
// own. With none installed nothing is scheduled.
#pragma once

#include <string>

#include "platform/clock.h"

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the scheduler's default
};

struct GameNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    engine::DateTime fireTime;  // UTC
};

class NotificationScheduler {
public:
    virtual ~NotificationScheduler() = default;
    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void SendNotification(const GameNotification& notification, const std::string& channelId) = 0;

    // The newest installed, or null. Installs nest (engine::InstalledSeam).
    static NotificationScheduler* Current();
    static void Install(NotificationScheduler* scheduler);
    static void Uninstall(NotificationScheduler* scheduler);
};
