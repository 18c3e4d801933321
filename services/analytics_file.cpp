// The analytics line writer: a queue filled by the game and emptied by one worker thread.
#include "services/analytics_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/paths.h"

namespace {

struct PendingLine {
    std::filesystem::path file;
    std::string text;  // with its newline
};

// Appends the bytes to the file (created, owner-only, when missing); on failure returns the
// reason.
bool AppendToFile(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
    if (std::string held = engine::FileWritesHeld(); !held.empty()) {
        error = held;
        return false;
    }
    // O_NONBLOCK: a FIFO in the file's place must not hold the writer (and the quit that
    // waits for it) for ever.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Append(std::filesystem::path file, std::string text) {
#ifdef STOREYS_SINGLE_THREADED
        // A build without threads appends here and now.
        WriteBatch({{std::move(file), std::move(text)}}, false);
        return;
#endif
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            queue_.push_back({std::move(file), std::move(text)});
            ++queued_;
        }
        wake_.notify_all();
    }

    void Flush() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = queued_;
        done_.wait(lock, [&] { return finished_ >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything is written
            std::deque<PendingLine> batch;
            batch.swap(queue_);
            const bool quiet = stopping_;
            lock.unlock();
            WriteBatch(batch, quiet);
            lock.lock();
            finished_ += batch.size();
            done_.notify_all();
        }
    }

    // Consecutive lines for one file go out in one write.
    void WriteBatch(const std::deque<PendingLine>& batch, bool quiet) {
        std::size_t i = 0;
        while (i < batch.size()) {
            const std::filesystem::path& file = batch[i].file;
            std::string bytes;
            for (; i < batch.size() && batch[i].file == file; ++i) bytes += batch[i].text;
            std::string error;
            if (AppendToFile(file, bytes, error)) {
                failing_ = false;
            } else if (!failing_) {
                failing_ = true;
                // The log belongs to the main thread; at exit the queue may be gone already.
                if (!quiet) {
                    engine::MainThreadQueue::Post([message = "analytics: cannot append to " + file.string() +
                                                             ": " + error + "; events are dropped"] {
                        engine::Log::Warning(message);
                    });
                }
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<PendingLine> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t finished_ = 0;
    bool stopping_ = false;
    bool failing_ = false;  // worker thread only
    std::thread thread_;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

}  // namespace

std::filesystem::path AnalyticsFile::Path() { return engine::Paths::DataDirectory() / kFileName; }

void AnalyticsFile::Append(std::string line) {
    line += '\n';
    TheWriter().Append(Path(), std::move(line));
}

void AnalyticsFile::Flush() { TheWriter().Flush(); }
