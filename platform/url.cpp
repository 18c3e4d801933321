// Address validation and the default opener: posix_spawnp of xdg-open, reaped off-thread.
#include "platform/url.h"

#ifndef STOREYS_WEB
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/log.h"

#ifndef STOREYS_WEB
extern char** environ;
#endif

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

#ifdef STOREYS_WEB
bool SpawnXdgOpen(std::string_view) {
    Log::Warning("OpenURL: opening links is not available in the web build yet");
    return false;
}
#else
bool SpawnXdgOpen(std::string_view url) {
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warning(std::string("OpenURL: cannot start xdg-open: ") + std::strerror(err));
        return false;
    }
    // Collect the child's exit on a thread of its own, so it never lingers as a zombie and
    // the caller never waits.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
#endif

UrlOpener& CurrentOpener() {
    static UrlOpener opener;
    return opener;
}

// The address as it may appear in a log line: control characters shown as '?'.
std::string LogForm(std::string_view url) {
    std::string out(url.substr(0, 200));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenURL: refused '" + LogForm(url) + "': only http:// and https:// addresses are opened");
        return false;
    }
    const UrlOpener& opener = CurrentOpener();
    return opener ? opener(url) : SpawnXdgOpen(url);
}

void SetUrlOpener(UrlOpener opener) { CurrentOpener() = std::move(opener); }

}  // namespace engine
