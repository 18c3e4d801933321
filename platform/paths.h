// Where the game keeps its files: the player's data directory and the designers' content.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Safe from any thread; the setters are meant for start-up (command line) and tests.
class Paths {
public:
    // The override when set, else $XDG_DATA_HOME/storeys (an absolute XDG_DATA_HOME only),
    // else ~/.local/share/storeys, else ./storeys-data when no home is known. Created, with
    // its parents, when missing; a failure to create it is logged and the path still
    // returned (the writes that follow fail and log on their own).
    static std::filesystem::path DataDirectory();
    // The --data-dir option; an empty path returns to the default.
    static void SetDataDirectory(const std::filesystem::path& path);

    // Where the game keeps what is not the player's progress (the window's place, the log):
    // the override when set, else $XDG_STATE_HOME/storeys (absolute only), else
    // ~/.local/state/storeys, else ./storeys-state. Created like the data directory.
    static std::filesystem::path StateDirectory();
    // An empty path returns to the default.
    static void SetStateDirectory(const std::filesystem::path& path);

    // Where the content folder was looked for, in order, and the first of those that exists
    // (empty when none does).
    struct ContentSearch {
        std::filesystem::path found;
        std::vector<std::filesystem::path> tried;
        // "cannot find the game's content; looked in A, B, C", for the player.
        std::string Failure() const;
    };
    // An explicit choice (the override, else $STOREYS_CONTENT_DIR) is the only place looked
    // at. Otherwise: content/ next to the program (a build tree), share/storeys/content
    // beside the program's bin/ folder (an installed or unpacked package, wherever its
    // prefix is), then the source tree the program was built from (the macro
    // STOREYS_CONTENT_DIR; tests and benchmarks run in the build tree).
    static ContentSearch FindContentDirectory();
    // The same search from a given program folder.
    static ContentSearch FindContentDirectory(const std::filesystem::path& programDir);
    // The folder the search found, else the first place it tried.
    static std::filesystem::path ContentDirectory();
    // An empty path returns to the default.
    static void SetContentDirectory(const std::filesystem::path& path);
};

}  // namespace engine
