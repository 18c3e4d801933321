// The file store of the two records: each in a file of the data directory named after its
// class, in MS-NRBF.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class PlayerManager;
class SettingsGame;

namespace save {
template <class T>
class RecordFile;
}

class BinarySerializer {
public:
    // The record stored under `fileName` (PlayerManager or SettingsGame), or null when there is
    // no such file or it cannot be read; the second logs a warning with the file and the
    // problem. The file is not changed.
    template <class T>
    static std::unique_ptr<T> Load(const std::string& fileName);

    // Replaces what is stored under `filename` with `data`: written to a temporary file that is
    // flushed and renamed over the old one, so a crash leaves the old file or the new one,
    // never half of either. On failure logs an error naming the file, keeps the old file and
    // returns false, with the system's reason in `reason` when given ("No space left on device").
    template <class T>
    static bool Save(const std::string& filename, const T& data, std::string* reason = nullptr);

    // The bytes Save writes for `data`.
    template <class T>
    static std::string Bytes(const T& data);

    static bool FileExists(const std::string& filename);

    // The outcome of a load, for callers that act on an unreadable file.
    enum class Found { Nothing, Record, Unreadable };
    template <class T>
    struct Loaded {
        Found found = Found::Nothing;
        std::unique_ptr<T> record;
        std::string problem;  // Unreadable: why, as logged
    };
    template <class T>
    static Loaded<T> TryLoad(const std::string& fileName);

private:
    template <class T>
    friend class save::RecordFile;

    static std::filesystem::path PathForFilename(const std::string& filename);
    static bool PathExists(const std::filesystem::path& filepath);
};
