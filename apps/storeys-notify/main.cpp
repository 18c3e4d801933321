// storeys-notify: shows the due entries of the game's notification schedule with notify-send
// and removes them from the schedule.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/utc_text.h"
#include "services/notification_file.h"

// Handles the options first, then passes ShowDue a callback that starts one notify-send process
// per entry and waits for it to end. The callback's answer tells ShowDue whether that entry was
// shown. After the first refusal no further process is started in the same run. The exit status
// combines ShowDue's result with the number of entries refused.
extern char** environ;

namespace {

constexpr const char* kUsage =
    "usage: storeys-notify [--data-dir DIR] [--now WHEN]\n"
    "  shows the Storeys reminders that are due with notify-send and removes them from\n"
    "  DIR/notifications.json (DIR: the game's data directory)\n"
    "  --data-dir DIR   the game's data directory (default: $XDG_DATA_HOME/storeys)\n"
    "  --now WHEN       treat WHEN (UTC, 2025-01-01T12:00:00Z) as the current time\n"
    "  --version        the program's version\n"
    "  --help           this text\n"
    "exit status: 0 when every due reminder was shown, 1 when one could not be or the schedule\n"
    "cannot be read or written (the reason goes to stderr), 2 for bad options\n";

// A text as an argument: an argument ends at a NUL, so each one becomes U+FFFD and the text
// after it is still shown.
std::string Argument(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\0') out += "\xEF\xBF\xBD";
        else out += c;
    }
    return out;
}

// notify-send, started directly (no shell: the texts are arguments, never parsed). True
// when it ran and said it showed the notification.
bool Show(const ScheduledNotification& entry) {
    std::vector<std::string> args = {"notify-send", "--app-name=Storeys", "--icon=storeys", "--",
                                     Argument(entry.notification.title), Argument(entry.notification.text)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        std::fprintf(stderr, "storeys-notify: cannot start notify-send: %s\n", std::strerror(err));
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // The title comes from a file: its control bytes must not reach the terminal.
        std::fprintf(stderr, "storeys-notify: notify-send failed for \"%s\"\n",
                     engine::Printable(entry.notification.title).c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::DateTime now = engine::DateTime::UtcNow();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::puts("storeys-notify " STOREYS_VERSION);
            return 0;
        }
        if ((a == "--data-dir" || a == "--now") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--data-dir") {
                engine::Paths::SetDataDirectory(v);
            } else if (const auto when = engine::ParseUtcText(v)) {
                now = *when;
            } else {
                std::fprintf(stderr, "storeys-notify: --now: '%s' is not a UTC time like 2025-01-01T12:00:00Z\n",
                             v.c_str());
                return 2;
            }
            continue;
        }
        std::fprintf(stderr, "storeys-notify: unknown or incomplete option '%s'\n%s", a.c_str(), kUsage);
        return 2;
    }
    const auto path = notification_file::DefaultPath();
    int failed = 0;
    std::string problem;
    const int shown = notification_file::ShowDue(path, now, [&](const ScheduledNotification& entry) {
        // Once the desktop refused one, the rest wait for the next run as well.
        const bool ok = failed == 0 && Show(entry);
        failed += ok ? 0 : 1;
        return ok;
    }, &problem);
    if (!problem.empty()) std::fprintf(stderr, "storeys-notify: %s\n", engine::Printable(problem).c_str());
    if (shown > 0) std::printf("storeys-notify: showed %d reminder%s\n", shown, shown == 1 ? "" : "s");
    return shown < 0 || failed > 0 ? 1 : 0;
}
