// Advisory locks on a file (flock): one holder at a time, released when the holder closes it
// or dies, so a crash never leaves a lock behind.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FileLock {
public:
    enum class Wait { No, Yes };

    FileLock() = default;
    ~FileLock() { Release(); }
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of `file` (created when missing, never written). With Wait::No, false at
    // once when another holder has it (`busy` then true); false with `error` filled when the
    // file cannot be opened.
    bool Acquire(const std::filesystem::path& file, Wait wait, bool* busy = nullptr, std::string* error = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock one copy of the game holds on its data directory for the whole run; the tools
// that write saves there take it for their write.
std::filesystem::path DataDirectoryLockFile(const std::filesystem::path& dataDir);

}  // namespace engine
