/*
 * Keeps scheduled notifications in a JSON file and holds the scheduler that the rest of the game
 * reaches through Current. The file scheduler owns a list in memory and, after a cancel or a send,
 * renders the whole list and hands it to its writer. ShowDue works from the file alone: it reads
 * the entries, offers the due ones to a callback and rewrites the file without those shown. The
 * two sides meet at the file and the lock file beside it, so either may find the schedule changed
 * by the other.
 */
#include "services/notification_file.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/json_text.h"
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

// The lock is a file of its own, "a.json.lock" beside "a.json", because an atomic write puts a new
// file at the schedule's path and a lock on the old one would no longer guard it.
std::filesystem::path LockPath(const std::filesystem::path& path) {
    return path.parent_path() / (path.filename().string() + ".lock");
}

// A missing file is an empty schedule without a problem. A file that fails as a whole sets both
// problem and unreadable, while damaged entries set problem alone and the good ones are still
// returned.
std::vector<ScheduledNotification> Read(const std::filesystem::path& path, std::string* problem, bool* unreadable) {
    std::vector<ScheduledNotification> entries;
    if (unreadable) *unreadable = false;
    std::string why;
    engine::ReadFailure failure = engine::ReadFailure::None;
    const auto text = engine::ReadWholeFile(path, &why, kMaxFileBytes, &failure);
    if (!text && failure == engine::ReadFailure::Missing) return entries;
    const json file = text ? engine::ParseJson(*text) : json();
    auto complain = [&](const std::string& what, bool whole) {
        if (problem) *problem = what;
        if (unreadable && whole) *unreadable = true;
    };
    if (!text) {
        complain(why, true);
        return entries;
    }
    // The order matters: indexing a const json object is allowed only for a key that exists, so
    // the type and contains tests come first.
    if (file.is_discarded() || !file.is_object() || !file.contains("notifications") ||
        !file["notifications"].is_array()) {
        complain(path.string() + (text->empty() ? " is empty" : " is not a notification schedule"), true);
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
        // Time, title and text are required; channel and icons fall back to empty strings. Of five
        // entries with one lacking "fireTime", four are returned and one is counted as skipped.
        if (!when || !title || !body) {
            ++skipped;
            continue;
        }
        entries.push_back({str("channel").value_or(""),
                           {*title, *body, str("smallIcon").value_or(""), str("largeIcon").value_or(""), *when}});
    }
    if (skipped > 0) complain(path.string() + ": " + std::to_string(skipped) + " damaged entries skipped", false);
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
    // With the replace handler, invalid UTF-8 in a title or text becomes a replacement character;
    // the default handler would throw.
    return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Write(const std::filesystem::path& path, const std::vector<ScheduledNotification>& entries, std::string* error) {
    return engine::WriteFileAtomically(path, Text(entries), error);
}

// Returns how many were shown, or -1 when the schedule cannot be read or updated, which can happen
// after some were already shown. The lock is not held while show runs, so a slow callback does not
// keep the scheduler from writing.
int ShowDue(const std::filesystem::path& path, const engine::DateTime& now,
            const std::function<bool(const ScheduledNotification&)>& show, std::string* problem) {
    bool unreadable = false;
    std::vector<ScheduledNotification> entries;
    {
        engine::FileLock lock;
        lock.Acquire(LockPath(path), engine::FileLock::Wait::Yes);
        entries = Read(path, problem, &unreadable);
    }
    if (unreadable) return -1;
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime.ticks < b.notification.fireTime.ticks;
    });
    std::vector<ScheduledNotification> shown;
    for (const auto& e : entries) {
        // An entry due exactly now counts as due. When show returns false the entry is not
        // removed, so a later call offers it again.
        if (e.notification.fireTime.ticks <= now.ticks && show(e)) shown.push_back(e);
    }
    if (shown.empty()) return 0;

    engine::FileLock lock;
    lock.Acquire(LockPath(path), engine::FileLock::Wait::Yes);
    std::string again;
    // The schedule may have been replaced while the lock was free; writing back the first list
    // would revive cancelled entries and lose new ones.
    std::vector<ScheduledNotification> current = Read(path, &again, &unreadable);
    if (unreadable) {
        if (problem) *problem = "cannot update " + path.string() + ": " + again;
        return -1;
    }
    const std::size_t before = current.size();
    // Each shown entry removes at most one equal entry, so of two identical ones with one shown,
    // one stays.
    for (const ScheduledNotification& gone : shown) {
        auto it = std::find(current.begin(), current.end(), gone);
        if (it != current.end()) current.erase(it);
    }
    if (current.size() == before) return static_cast<int>(shown.size());  // replaced meanwhile
    std::string error;
    if (!Write(path, current, &error)) {
        if (problem) *problem = "cannot write " + path.string() + ": " + error;
        return -1;
    }
    return static_cast<int>(shown.size());
}

}  // namespace notification_file

FileNotificationScheduler::FileNotificationScheduler(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path FileNotificationScheduler::File() const {
    return path_.empty() ? notification_file::DefaultPath() : path_;
}

void FileNotificationScheduler::RegisterNotificationChannel(const NotificationChannel& channel) {
    for (auto& c : channels_) {
        // ScheduleAll registers its channels at every call; replacing by id keeps the list from
        // growing.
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

// The file is rewritten from entries_, not merged with what it held. One ScheduleAll with
// notifications on therefore flushes six times, with 0, 1, 2, 3, 4 and then 5 entries.
void FileNotificationScheduler::SendNotification(const GameNotification& notification, const std::string& channelId) {
    entries_.push_back({channelId, notification});
    Flush();
}

void FileNotificationScheduler::Flush() {
    // Resolved once, so that the schedule and its lock file share one directory.
    const std::filesystem::path file = File();
    writer_.Write(file, notification_file::Text(entries_), {}, notification_file::LockPath(file));
}
