// File reads and atomic replacement through a temporary file, fsync and rename (POSIX).
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/log.h"

namespace engine {
namespace {

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string Describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Writes all bytes, resuming after partial writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The names of the temporaries this process is writing (a writer thread's), which a clean-up
// of stale ones must leave alone; mkostemp's random part keeps names apart. Creating and
// noting one happens under the lock, as does each removal.
std::mutex& InFlightLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string>& InFlight() {
    static std::set<std::string> names;
    return names;
}

// Notes its temporary while it lives.
struct InFlightTemporary {
    std::string name;
    ~InFlightTemporary() {
        if (name.empty()) return;
        std::lock_guard lock(InFlightLock());
        InFlight().erase(name);
    }
};

std::mutex& HoldLock() {
    static std::mutex lock;
    return lock;
}

std::string& HeldReason() {
    static std::string reason;
    return reason;
}

// Flushes the directory entry of a rename; some file systems cannot, which costs nothing.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* problem,
                                         std::uintmax_t maxBytes, ReadFailure* failure) {
    ReadFailure kind = ReadFailure::Unsuitable;
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (problem) *problem = path.string() + " " + why;
        if (failure) *failure = kind;
        return std::nullopt;
    };
    if (failure) *failure = ReadFailure::None;
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; O_NOCTTY keeps a
    // terminal from becoming ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        kind = err == ENOENT ? ReadFailure::Missing : ReadFailure::Unavailable;
        return refuse(std::string("cannot be opened: ") + std::strerror(err));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int err = errno;
        ::close(fd);
        kind = ReadFailure::Unavailable;
        return refuse(std::string("cannot be examined: ") + std::strerror(err));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse("is not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return refuse("is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " expected");
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            kind = ReadFailure::Unavailable;
            return refuse(std::string("cannot be read: ") + std::strerror(err));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return refuse("grew past the " + std::to_string(maxBytes) + " bytes expected while it was read");
        }
    }
    ::close(fd);
    return bytes;
}

void HoldFileWrites(std::string reason) {
    std::lock_guard lock(HoldLock());
    HeldReason() = reason.empty() ? std::string("writes are held") : std::move(reason);
}

std::string FileWritesHeld() {
    std::lock_guard lock(HoldLock());
    return HeldReason();
}

void ResumeFileWrites() {
    std::lock_guard lock(HoldLock());
    HeldReason().clear();
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    if (path.filename().empty()) return Fail(error, "no file name in " + path.string());
    if (std::string held = FileWritesHeld(); !held.empty()) {
        return Fail(error, "not writing " + path.string() + ": " + held);
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    InFlightTemporary noted;
    int fd = -1;
    {
        std::lock_guard lock(InFlightLock());
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0) {
            noted.name = std::filesystem::path(temp).filename().string();
            InFlight().insert(noted.name);
        }
    }
    if (fd < 0) return Fail(error, Describe("cannot create a temporary file in", dir, errno));

    auto abandon = [&](const std::string& what) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, Describe(what, temp, err));
    };
    if (!WriteAll(fd, bytes)) {
        ::close(fd);
        return abandon("cannot write");
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return abandon("cannot flush");
    }
    if (::close(fd) != 0) return abandon("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail(error, Describe("cannot replace", path, err));
    }
    SyncDirectory(dir);
    return true;
}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    LogFailures();
}

void FileWriter::Write(std::filesystem::path path, std::string bytes, std::filesystem::path lockFile) {
    LogFailures();
    {
        std::lock_guard lock(mutex_);
        // The front job may be being written; any other one for this path has not begun.
        auto waiting = std::find_if(jobs_.begin() + (writing_ ? 1 : 0), jobs_.end(),
                                    [&](const Job& job) { return job.path == path; });
        if (waiting != jobs_.end()) {
            waiting->bytes = std::move(bytes);
            waiting->lockFile = std::move(lockFile);
        } else {
            jobs_.push_back({std::move(path), std::move(bytes), std::move(lockFile)});
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void FileWriter::Finish() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return jobs_.empty(); });
    }
    LogFailures();
}

void FileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, with everything written
        writing_ = true;
        const Job& job = jobs_.front();
        lock.unlock();
        std::string error;
        FileLock held;
        if (!job.lockFile.empty()) held.Acquire(job.lockFile, FileLock::Wait::Yes, nullptr, &error);
        const bool written = WriteFileAtomically(job.path, job.bytes, &error);
        held.Release();
        lock.lock();
        if (!written) failures_.push_back("Cannot write " + job.path.string() + ": " + error);
        jobs_.pop_front();
        writing_ = false;
        changed_.notify_all();
    }
}

void FileWriter::LogFailures() {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(mutex_);
        failures.swap(failures_);
    }
    for (const std::string& failure : failures) Log::Warning(failure);
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    const std::optional<std::string> bytes = ReadWholeFile(from);
    if (!bytes) return Fail(error, "cannot read " + from.string());
    return WriteFileAtomically(to, *bytes, error);
}

RemovedFiles RemoveStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& ownFiles) {
    RemovedFiles removed;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return removed;
    constexpr std::string_view kMark = ".tmp-";
    constexpr std::size_t kSuffix = 6;  // the XXXXXX that mkostemp fills in
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.size() < 1 + kMark.size() + kSuffix || name.front() != '.') continue;
        if (name.compare(name.size() - kSuffix - kMark.size(), kMark.size(), kMark) != 0) continue;
        const std::string target = name.substr(1, name.size() - 1 - kMark.size() - kSuffix);
        if (std::find(ownFiles.begin(), ownFiles.end(), target) == ownFiles.end()) continue;
        std::error_code fileError;
        if (it->is_symlink(fileError) || !it->is_regular_file(fileError)) continue;
        std::uintmax_t size = it->file_size(fileError);
        if (fileError) size = 0;
        std::lock_guard lock(InFlightLock());
        if (InFlight().count(name) != 0) continue;  // being written right now
        if (std::filesystem::remove(it->path(), fileError)) {
            ++removed.files;
            removed.bytes += size;
        }
    }
    return removed;
}

}  // namespace engine
