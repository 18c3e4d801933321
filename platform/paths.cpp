// The data and content folders: overrides, then the environment, then fixed fallbacks.
#include "platform/paths.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace engine {
namespace {

// Works out the data, state and content folders afresh at each call, from overrides shared by all
// threads behind one mutex. The data and state folders take the override, else an XDG variable,
// HOME or a relative fallback, and pass through Created, which makes them when missing. The
// content folder is only searched for: the search lists its candidates in order and keeps the
// first that is a directory. An override has to be set before the call it should affect.
struct Overrides {
    std::mutex mutex;
    std::filesystem::path data;
    std::filesystem::path state;
    std::filesystem::path content;
};

Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

std::filesystem::path Overridden(std::filesystem::path Overrides::*which) {
    Overrides& o = TheOverrides();
    std::lock_guard lock(o.mutex);
    // Returns a copy made under the lock, so a setter on another thread cannot change the path
    // while the caller uses it.
    return o.*which;
}

void SetOverride(std::filesystem::path Overrides::*which, const std::filesystem::path& path) {
    Overrides& o = TheOverrides();
    std::lock_guard lock(o.mutex);
    o.*which = path;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset. The pointer belongs to the environment, so
    // callers copy the text at once.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// $VARIABLE/storeys, else ~/HOME_PART/storeys, else FALLBACK.
std::filesystem::path XdgDirectory(const char* variable, const char* homePart, const char* fallback) {
    if (const char* xdg = NonEmptyEnv(variable)) {
        const std::filesystem::path base(xdg);
        // Relative values are invalid in the XDG convention and are ignored.
        if (base.is_absolute()) return base / "storeys";
    }
    // With HOME=/home/player and ".local/share" this gives /home/player/.local/share/storeys. A
    // relative XDG value ends up here too.
    if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / homePart / "storeys";
    return std::filesystem::path(fallback);
}

std::filesystem::path Created(std::filesystem::path dir, const char* what) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        // An error from the check above does not matter: this call sets ec anew, and reports
        // failure when a plain file occupies the path.
        std::filesystem::create_directories(dir, ec);
        if (ec) Log::Warning(std::string("paths: cannot create the ") + what + " " + dir.string() + ": " + ec.message());
    }
    return dir;
}

}  // namespace

std::filesystem::path Paths::DataDirectory() {
    std::filesystem::path dir = Overridden(&Overrides::data);
    if (dir.empty()) dir = XdgDirectory("XDG_DATA_HOME", ".local/share", "storeys-data");
    return Created(std::move(dir), "data directory");
}

void Paths::SetDataDirectory(const std::filesystem::path& path) { SetOverride(&Overrides::data, path); }

std::filesystem::path Paths::StateDirectory() {
    std::filesystem::path dir = Overridden(&Overrides::state);
    if (dir.empty()) dir = XdgDirectory("XDG_STATE_HOME", ".local/state", "storeys-state");
    return Created(std::move(dir), "state directory");
}

void Paths::SetStateDirectory(const std::filesystem::path& path) { SetOverride(&Overrides::state, path); }

std::string Paths::ContentSearch::Failure() const {
    std::string text = "cannot find the game's content; looked in";
    for (std::size_t i = 0; i < tried.size(); ++i) text += (i == 0 ? " " : ", ") + tried[i].string();
    return text + " (pass --content-dir DIR or set STOREYS_CONTENT_DIR)";
}

Paths::ContentSearch Paths::FindContentDirectory() {
    std::error_code ec;
    // On Linux this link names the running program, whatever the working directory is. If it
    // cannot be read, the empty path makes the search skip the places beside the program.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindContentDirectory(ec ? std::filesystem::path() : program.parent_path());
}

Paths::ContentSearch Paths::FindContentDirectory(const std::filesystem::path& programDir) {
    ContentSearch search;
    if (std::filesystem::path chosen = Overridden(&Overrides::content); !chosen.empty()) {
        // An explicit choice is the sole candidate, so a mistyped folder is reported instead of
        // being quietly replaced by a default.
        search.tried.push_back(chosen);
    } else if (const char* env = NonEmptyEnv("STOREYS_CONTENT_DIR")) {
        search.tried.emplace_back(env);
    } else {
        if (!programDir.empty()) {
            search.tried.push_back(programDir / "content");
            // From /opt/game/bin this gives /opt/game/share/storeys/content; the ".." is resolved
            // in the text alone, without touching the disk.
            search.tried.push_back((programDir / ".." / "share" / "storeys" / "content").lexically_normal());
        }
#ifdef STOREYS_CONTENT_DIR
        search.tried.emplace_back(STOREYS_CONTENT_DIR);
#endif
    }
    for (const auto& dir : search.tried) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) {
            search.found = dir;
            break;
        }
    }
    return search;
}

std::filesystem::path Paths::ContentDirectory() {
    ContentSearch search = FindContentDirectory();
    if (!search.found.empty()) return search.found;
    // The result may not exist; callers that need to know use FindContentDirectory and look at
    // found.
    return search.tried.empty() ? std::filesystem::path("content") : search.tried.front();
}

void Paths::SetContentDirectory(const std::filesystem::path& path) { SetOverride(&Overrides::content, path); }

}  // namespace engine
