// File reads and atomic replacement through a temporary file, fsync and rename (POSIX).
#include "platform/file_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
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

// The result is false on every path, so a caller can report and leave in one statement; with a
// null `error` the message is dropped.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string Describe(const std::string& what, const std::filesystem::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Writes all bytes, resuming after partial writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
    // The view shrinks from the front: of 10 bytes, a write that takes 4 leaves the last 6 for the
    // next round. Empty input returns true without a write.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // Interrupted before anything was written, so the same range is tried again.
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
    // By now the rename has happened, so nothing here is reported to the caller.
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

namespace {

// The first half of a replacement: a temporary beside `path` holding `bytes`, flushed to disk
// and noted as in flight while `noted` lives. On failure nothing is left behind.
bool WriteTemporary(const std::filesystem::path& path, std::string_view bytes, std::string& temp,
                    InFlightTemporary& noted, std::string* error) {
    if (path.filename().empty()) return Fail(error, "no file name in " + path.string());
    if (std::string held = FileWritesHeld(); !held.empty()) {
        return Fail(error, "not writing " + path.string() + ": " + held);
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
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
    return true;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Makes the file now at `path` the backup, keeping it at `path` as well when the file system
// links: a second name under a temporary is renamed over `backup`. Without links, the file
// moves to `backup` (the rename of the new file follows at once) and `moved` says so. Empty
// when it worked or there was nothing to keep.
std::string KeepAsBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                         const std::string& temp, bool& moved, bool& kept) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? std::string() : Describe("cannot look at", path, errno);
    }
    if (!S_ISREG(info.st_mode)) return path.string() + " is not a regular file";
    // The new file's temporary has a name no one else uses; its second name borrows the
    // random part, so a clean-up after a crash finds it too.
    const std::string suffix = temp.substr(temp.rfind(".tmp-"));
    const std::string link = (DirectoryOf(backup) / ("." + backup.filename().string() + suffix)).string();
    InFlightTemporary noted;
    {
        std::lock_guard lock(InFlightLock());
        noted.name = std::filesystem::path(link).filename().string();
        InFlight().insert(noted.name);
    }
    ::unlink(link.c_str());  // only a crashed save's leftover can be there
    if (::link(path.c_str(), link.c_str()) == 0) {
        if (::rename(link.c_str(), backup.c_str()) == 0) {
            kept = true;
            return {};
        }
        const int err = errno;
        ::unlink(link.c_str());
        return Describe("cannot replace", backup, err);
    }
    if (::rename(path.c_str(), backup.c_str()) == 0) {
        moved = kept = true;
        return {};
    }
    return Describe("cannot move the old file to", backup, errno);
}

bool Replace(const std::filesystem::path& path, const std::filesystem::path* backup, std::string_view bytes,
             std::string* error, std::string* backupProblem, bool* backedUp) {
    std::string temp;
    InFlightTemporary noted;
    if (!WriteTemporary(path, bytes, temp, noted, error)) return false;
    bool moved = false, kept = false;
    if (backup) {
        std::string problem = KeepAsBackup(path, *backup, temp, moved, kept);
        if (backupProblem) *backupProblem = std::move(problem);
        if (backedUp) *backedUp = kept;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        if (moved) ::rename(backup->c_str(), path.c_str());  // the old file back where it was
        SyncDirectory(DirectoryOf(path));  // a backup may have moved
        return Fail(error, Describe("cannot replace", path, err));
    }
    SyncDirectory(DirectoryOf(path));
    if (backup && DirectoryOf(*backup) != DirectoryOf(path)) SyncDirectory(DirectoryOf(*backup));
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return Replace(path, nullptr, bytes, error, nullptr, nullptr);
}

bool ReplaceKeepingBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                          std::string_view bytes, std::string* error, std::string* backupProblem,
                          bool* backedUp) {
    if (backupProblem) backupProblem->clear();
    if (backedUp) *backedUp = false;
    return Replace(path, &backup, bytes, error, backupProblem, backedUp);
}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    Collect();
}

void FileWriter::Write(std::filesystem::path path, std::string bytes, std::filesystem::path backup,
                       std::filesystem::path lockFile) {
    Collect();
#ifdef STOREYS_SINGLE_THREADED
    // A build without threads writes here and now; the outcome is handed over as usual, at
    // the next Write, Collect or Finish.
    Outcome outcome = Perform({std::move(path), std::move(bytes), std::move(backup), std::move(lockFile)});
    std::lock_guard lock(mutex_);
    outcomes_.push_back(std::move(outcome));
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        // The front job may be being written; any other one for this path has not begun. A
        // write that keeps a backup is never dropped: its file is the next one's backup.
        auto waiting = std::find_if(jobs_.begin() + (writing_ ? 1 : 0), jobs_.end(),
                                    [&](const Job& job) { return job.path == path && job.backup.empty(); });
        if (waiting != jobs_.end() && backup.empty()) {
            waiting->bytes = std::move(bytes);
            waiting->lockFile = std::move(lockFile);
        } else {
            jobs_.push_back({std::move(path), std::move(bytes), std::move(backup), std::move(lockFile)});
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
    Collect();
}

FileWriter::Outcome FileWriter::Perform(const Job& job) {
    Outcome outcome;
    outcome.path = job.path;
    FileLock held;
    if (!job.lockFile.empty()) held.Acquire(job.lockFile, FileLock::Wait::Yes);
    outcome.written = job.backup.empty() ? WriteFileAtomically(job.path, job.bytes, &outcome.error)
                                         : ReplaceKeepingBackup(job.path, job.backup, job.bytes, &outcome.error,
                                                                &outcome.backupProblem, &outcome.backedUp);
    held.Release();
    return outcome;
}

void FileWriter::Run() {
    // A batch thread does not take the processor from the thread that woke it: the frame that
    // hands over a save goes on while the writer waits for its turn.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, with everything written
        writing_ = true;
        const Job& job = jobs_.front();
        lock.unlock();
        Outcome outcome = Perform(job);
        lock.lock();
        outcomes_.push_back(std::move(outcome));
        jobs_.pop_front();
        writing_ = false;
        changed_.notify_all();
    }
}

void FileWriter::Collect() {
    std::vector<Outcome> outcomes;
    {
        std::lock_guard lock(mutex_);
        outcomes.swap(outcomes_);
    }
    for (const Outcome& outcome : outcomes) {
        if (done_) {
            done_(outcome);
        } else if (!outcome.written) {
            Log::Warning("Cannot write " + outcome.path.string() + ": " + outcome.error);
        }
    }
}

// Holds the whole file in memory, without a size limit. An empty source is copied as an empty
// file.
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
