// The preference store: integers by text key, kept in the file "prefs" in the data directory;
// the window's own store beside it in the state directory.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Main thread only. The file is read on first use; every change is written at once (the file
// is tiny), atomically, so a crash keeps either the old or the new set. A missing file reads
// as empty; damaged lines are skipped with a warning naming the file and the line, and the
// good lines kept. A failed write is logged and the values stay in memory (Save() retries).
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the current set to the file.
    static void Save();
    // Forgets the loaded sets (this one and the window's): the next use reads the files of
    // the current data and state directories.
    static void ResetForTests();
};

// The same kind of store for what belongs to this machine rather than to the player's
// progress: the window's size and place, in the file "window" in the state directory.
class WindowState {
public:
    static std::optional<int> Get(std::string_view key);
    static void Set(std::string_view key, int value);
};

}  // namespace engine
