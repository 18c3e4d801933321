// flock on a file of its own, opened close-on-exec so a started program does not inherit it.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// Takes and drops an exclusive flock whose whole state is one descriptor, fd_, negative while
// nothing is held.
FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileLock::Acquire(const std::filesystem::path& file, Wait wait, bool* busy, std::string* error) {
    // The earlier lock goes first, even for the same file, so a failed Acquire leaves this object
    // holding nothing.
    Release();
    if (busy) *busy = false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    int result = 0;
    do {
        // A signal can end a waiting flock with EINTR, hence the loop; LOCK_NB makes a held lock
        // fail with EWOULDBLOCK at once.
        result = ::flock(fd, LOCK_EX | (wait == Wait::No ? LOCK_NB : 0));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may overwrite the errno that tells busy from other failures.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            if (busy) *busy = true;
            if (error) *error = file.string() + " is held by another program";
        } else if (error) {
            *error = "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void FileLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor releases the flock
    // Makes a second Release return early instead of closing a descriptor number that may since
    // have been reused.
    fd_ = -1;
}

std::filesystem::path DataDirectoryLockFile(const std::filesystem::path& dataDir) { return dataDir / "storeys.lock"; }

}  // namespace engine
