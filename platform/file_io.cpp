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

// Flushes the directory entry of a rename; some file systems cannot, which costs nothing.
void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* problem,
                                         std::uintmax_t maxBytes) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (problem) *problem = path.string() + " " + why;
        return std::nullopt;
    };
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; O_NOCTTY keeps a
    // terminal from becoming ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    if (path.filename().empty()) return Fail(error, "no file name in " + path.string());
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

void FileWriter::Write(std::filesystem::path path, std::string bytes) {
    LogFailures();
#ifdef STOREYS_SINGLE_THREADED
    // A build without threads writes here and now.
    std::string error;
    if (!WriteFileAtomically(path, bytes, &error)) Log::Warning("Cannot write " + path.string() + ": " + error);
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        // The front job may be being written; any other one for this path has not begun.
        auto waiting = std::find_if(jobs_.begin() + (writing_ ? 1 : 0), jobs_.end(),
                                    [&](const Job& job) { return job.path == path; });
        if (waiting != jobs_.end()) {
            waiting->bytes = std::move(bytes);
        } else {
            jobs_.push_back({std::move(path), std::move(bytes)});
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
        const bool written = WriteFileAtomically(job.path, job.bytes, &error);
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

RemovedFiles RemoveStaleTemporaries(const std::filesystem::path& dir) {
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
