// The desktop's notification schedule: notifications.json in the data directory, a list of
// what is to be shown and when. The game replaces it as a whole at each start (through
// FileNotificationScheduler); storeys-notify shows the entries that are due and removes them.
//   {"notifications": [{"channel": "game_channel_0", "title": "We miss you!", "text": "...",
//     "smallIcon": "small_icon_retention", "largeIcon": "large_icon_retention",
//     "fireTime": "2025-01-02T12:00:00Z"}]}
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "services/notification_scheduler.h"

struct ScheduledNotification {
    std::string channel;
    GameNotification notification;

    friend bool operator==(const ScheduledNotification& a, const ScheduledNotification& b) {
        const GameNotification &x = a.notification, &y = b.notification;
        return a.channel == b.channel && x.title == y.title && x.text == y.text && x.smallIcon == y.smallIcon &&
               x.largeIcon == y.largeIcon && x.fireTime.ticks == y.fireTime.ticks;
    }
};

namespace notification_file {

constexpr const char* kFileName = "notifications.json";
std::filesystem::path DefaultPath();
// The FileLock both the game and storeys-notify hold while they read or replace `path`.
std::filesystem::path LockPath(const std::filesystem::path& path);

// The entries of the file; an empty list when it is missing. A damaged file, or a damaged
// entry, fills `problem` naming the file and is skipped (the good entries are kept);
// `unreadable` (when given) tells the first from the second: the whole file could not be
// read or is not a schedule.
std::vector<ScheduledNotification> Read(const std::filesystem::path& path, std::string* problem = nullptr,
                                        bool* unreadable = nullptr);
// The file's text for these entries.
std::string Text(const std::vector<ScheduledNotification>& entries);
// Replaces the file atomically; false with `error` filled when it cannot.
bool Write(const std::filesystem::path& path, const std::vector<ScheduledNotification>& entries,
           std::string* error = nullptr);

// Hands each entry due at `now` (fire time not after it) to `show`, in fire-time order, and
// then removes the ones `show` accepted (returned true) from the file as it stands by then:
// the game may have replaced it while they were shown, and its new entries stay. Reading and
// writing back each happen under LockPath's lock; showing does not hold it. Returns how many
// were shown; -1 with `problem` filled when the file could not be read (damaged entries
// alone are skipped, with `problem` filled) or written back.
int ShowDue(const std::filesystem::path& path, const engine::DateTime& now,
            const std::function<bool(const ScheduledNotification&)>& show, std::string* problem = nullptr);

}  // namespace notification_file

// The game's scheduler on the desktop: every change is handed to a writer thread at once (a
// start schedules several in a row; the newest whole list wins), so the frame never waits for
// the disk. Everything handed over is written by the time the scheduler is gone.
class FileNotificationScheduler final : public NotificationScheduler {
public:
    explicit FileNotificationScheduler(std::filesystem::path path = {});
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    void CancelAllScheduledNotifications() override;
    void SendNotification(const GameNotification& notification, const std::string& channelId) override;
    // Waits until the file holds every change made so far.
    void Finish() { writer_.Finish(); }

private:
    std::filesystem::path File() const;
    void Flush();
    std::filesystem::path path_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> entries_;
    engine::FileWriter writer_;
};
