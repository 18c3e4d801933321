// Where the game keeps its files: the player's data directory and the designers' content.
#pragma once

#include <filesystem>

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

    // The override when set, else $STOREYS_CONTENT_DIR, else the folder compiled in as the
    // macro STOREYS_CONTENT_DIR when it exists, else ./content.
    static std::filesystem::path ContentDirectory();
    // An empty path returns to the default.
    static void SetContentDirectory(const std::filesystem::path& path);
};

}  // namespace engine
