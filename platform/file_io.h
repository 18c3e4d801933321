// Whole-file reads and crash-safe writes: a file is either its old bytes or its new ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// Why a read gave no bytes. Unavailable says nothing about the file's bytes: it is there but
// could not be opened or read just now (EMFILE, EIO, EACCES from a sandbox), and may well be
// fine the next time. Unsuitable was looked at: not a regular file, or larger than allowed.
enum class ReadFailure { None, Missing, Unavailable, Unsuitable };

// The file's bytes, or nullopt when it is missing, is not a regular file, is larger than
// `maxBytes` or cannot be read; `problem` (when given) then says which, naming the path, and
// `failure` (when given) which kind it was. The open never blocks: a FIFO or a device is
// refused, not waited on. Logs nothing: a missing file is normal for the caller more often
// than not.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* problem = nullptr,
                                         std::uintmax_t maxBytes = UINTMAX_MAX, ReadFailure* failure = nullptr);

// Replaces `path` with `bytes`: writes a temporary file in the same directory, flushes it to
// disk, renames it over the target and flushes the directory. On failure returns false, fills
// `error` (when given) with what failed, leaves the old file as it was and removes the
// temporary. The new file is readable and writable by its owner only (the data directory is
// private). Logs nothing; the caller names the file in its own message.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Holds every file write of this process for the rest of the run: a start that was refused
// (a catalogue that fails its checks, a save that cannot be read just now) must leave the data
// directory as it found it. WriteFileAtomically then fails with `reason`. Safe from any thread.
void HoldFileWrites(std::string reason);
// The reason writes are held, empty while they go ahead.
std::string FileWritesHeld();
// Lets writes go ahead again (tests that refused a start).
void ResumeFileWrites();

// WriteFileAtomically that also keeps the file it replaces, when there is one, as `backup`:
// the old file is hard-linked under a temporary name that is renamed over `backup` (so the
// target never goes missing), or renamed to `backup` where the file system has no hard links.
// The new bytes are flushed before either rename, and the directory once after both, so a
// crash leaves the target old or new and the backup the one before. No backup is attempted
// until the new bytes are safely on disk, so a failed write changes neither file. A backup
// that cannot be kept does not stop the write: `backupProblem` (when given) says why.
// `backedUp` (when given) says whether there was a file that became the backup.
bool ReplaceKeepingBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                          std::string_view bytes, std::string* error = nullptr, std::string* backupProblem = nullptr,
                          bool* backedUp = nullptr);

// Replaces files with WriteFileAtomically on a thread of its own, so a frame never waits for
// the disk. Bytes handed over for a path whose write has not begun yet take the place of the
// older ones (the newest win); either way the file is only ever its old bytes or one whole set
// of new ones. A failed write is logged on the owner's thread, at its next Write or Finish,
// naming the file. The destructor finishes, so everything handed over before it is written.
class FileWriter {
public:
    // How one write ended, handed to the owner's thread.
    struct Outcome {
        std::filesystem::path path;
        bool written = false;
        std::string error;          // not written: what failed
        std::string backupProblem;  // written without the backup asked for: why
        bool backedUp = false;      // the file replaced is the backup now
    };
    using Done = std::function<void(const Outcome&)>;

    // `done` hears of every write that ended, on the owner's thread, at its next Write, Collect
    // or Finish; without one a failed write is logged as a warning naming the file.
    explicit FileWriter(Done done = {}) : done_(std::move(done)) {}
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // With a `backup`, the file replaced is kept there (ReplaceKeepingBackup); such writes
    // are all made, in turn, so each file is the next one's backup. With a `lockFile`, the
    // write happens while holding its FileLock, so another program that reads and writes the
    // file under the same lock never loses this write.
    void Write(std::filesystem::path path, std::string bytes, std::filesystem::path backup = {},
               std::filesystem::path lockFile = {});
    // Hands over the outcomes of the writes that ended so far, without waiting.
    void Collect();
    // Waits until everything handed over is written (or has failed), then collects.
    void Finish();

private:
    struct Job {
        std::filesystem::path path;
        std::string bytes;
        std::filesystem::path backup;
        std::filesystem::path lockFile;
    };
    static Outcome Perform(const Job& job);
    void Run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<Outcome> outcomes_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started by the first Write
};

// Copies `from` over `to` with the same guarantee as WriteFileAtomically (backups of saves).
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error = nullptr);

// Removes the temporary files that an interrupted WriteFileAtomically left in `dir` (a kill
// between creating and renaming one): regular files named ".<name>.tmp-XXXXXX" for a <name>
// in `ownFiles`; a temporary of any other file belongs to someone else and stays. Returns how
// many files and bytes went; problems are skipped quietly, the next start tries again. One
// that this process is writing at the time (on a FileWriter's thread) is left alone.
struct RemovedFiles {
    int files = 0;
    std::uintmax_t bytes = 0;
};
RemovedFiles RemoveStaleTemporaries(const std::filesystem::path& dir, const std::vector<std::string>& ownFiles);

}  // namespace engine
