#include "services/notification_file.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/seam.h"
#include "platform/utc_text.h"

namespace {

using nlohmann::json;

// A handful of entries; anything much larger is not a schedule of ours.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

engine::InstalledSeam<NotificationScheduler>& Seam() {
    static engine::InstalledSeam<NotificationScheduler> seam;
    return seam;
}

}  // namespace

NotificationScheduler* NotificationScheduler::Current() { return Seam().get(); }
void NotificationScheduler::Install(NotificationScheduler* scheduler) { Seam().Install(scheduler); }
void NotificationScheduler::Uninstall(NotificationScheduler* scheduler) { Seam().Uninstall(scheduler); }

namespace notification_file {

std::filesystem::path DefaultPath() { return engine::Paths::DataDirectory() / kFileName; }

std::vector<ScheduledNotification> Read(const std::filesystem::path& path, std::string* problem) {
    std::vector<ScheduledNotification> entries;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return entries;
    std::string why;
    const auto text = engine::ReadWholeFile(path, &why, kMaxFileBytes);
    const json file = text ? json::parse(*text, nullptr, false) : json();
    auto complain = [&](const std::string& what) {
        if (problem) *problem = what;
    };
    if (!text) {
        complain(why);
        return entries;
    }
    if (file.is_discarded() || !file.is_object() || !file.contains("notifications") ||
        !file["notifications"].is_array()) {
        complain(path.string() + " is not a notification schedule");
        return entries;
    }
    int skipped = 0;
    for (const json& e : file["notifications"]) {
        auto str = [&](const char* key) -> std::optional<std::string> {
            if (!e.is_object() || !e.contains(key) || !e[key].is_string()) return std::nullopt;
            return e[key].get<std::string>();
        };
        const auto fire = str("fireTime");
        const auto when = fire ? engine::ParseUtcText(*fire) : std::nullopt;
        const auto title = str("title"), body = str("text");
        if (!when || !title || !body) {
            ++skipped;
            continue;
        }
        entries.push_back({str("channel").value_or(""),
                           {*title, *body, str("smallIcon").value_or(""), str("largeIcon").value_or(""), *when}});
    }
    if (skipped > 0) complain(path.string() + ": " + std::to_string(skipped) + " damaged entries skipped");
    return entries;
}

std::string Text(const std::vector<ScheduledNotification>& entries) {
    json list = json::array();
    for (const auto& e : entries) {
        list.push_back({{"channel", e.channel},
                        {"title", e.notification.title},
                        {"text", e.notification.text},
                        {"smallIcon", e.notification.smallIcon},
                        {"largeIcon", e.notification.largeIcon},
                        {"fireTime", engine::UtcText(e.notification.fireTime)}});
    }
    const json file = {{"notifications", list}};
    return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Write(const std::filesystem::path& path, const std::vector<ScheduledNotification>& entries, std::string* error) {
    return engine::WriteFileAtomically(path, Text(entries), error);
}

int ShowDue(const std::filesystem::path& path, const engine::DateTime& now,
            const std::function<bool(const ScheduledNotification&)>& show, std::string* problem) {
    std::vector<ScheduledNotification> entries = Read(path, problem);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime.ticks < b.notification.fireTime.ticks;
    });
    std::vector<ScheduledNotification> left;
    int shown = 0;
    for (const auto& e : entries) {
        if (e.notification.fireTime.ticks <= now.ticks && show(e)) {
            ++shown;
        } else {
            left.push_back(e);
        }
    }
    if (shown == 0) return 0;
    std::string error;
    if (!Write(path, left, &error)) {
        if (problem) *problem = "cannot write " + path.string() + ": " + error;
        return -1;
    }
    return shown;
}

}  // namespace notification_file

FileNotificationScheduler::FileNotificationScheduler(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path FileNotificationScheduler::File() const {
    return path_.empty() ? notification_file::DefaultPath() : path_;
}

void FileNotificationScheduler::RegisterNotificationChannel(const NotificationChannel& channel) {
    for (auto& c : channels_) {
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

void FileNotificationScheduler::CancelAllScheduledNotifications() {
    entries_.clear();
    Flush();
}

void FileNotificationScheduler::SendNotification(const GameNotification& notification, const std::string& channelId) {
    entries_.push_back({channelId, notification});
    Flush();
}

void FileNotificationScheduler::Flush() { writer_.Write(File(), notification_file::Text(entries_)); }
