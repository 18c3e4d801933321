// Whole-file reads and crash-safe writes: a file is either its old bytes or its new ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's bytes, or nullopt when it is missing, is not a regular file, is larger than
// `maxBytes` or cannot be read; `problem` (when given) then says which, naming the path. The
// open never blocks: a FIFO or a device is refused, not waited on. Logs nothing: a missing
// file is normal for the caller more often than not.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* problem = nullptr,
                                         std::uintmax_t maxBytes = UINTMAX_MAX);

// Replaces `path` with `bytes`: writes a temporary file in the same directory, flushes it to
// disk, renames it over the target and flushes the directory. On failure returns false, fills
// `error` (when given) with what failed, leaves the old file as it was and removes the
// temporary. The new file is readable and writable by its owner only (the data directory is
// private). Logs nothing; the caller names the file in its own message.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Copies `from` over `to` with the same guarantee as WriteFileAtomically (backups of saves).
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error = nullptr);

// Removes the temporary files that an interrupted WriteFileAtomically left in `dir` (a kill
// between creating and renaming one): regular files named ".<name>.tmp-XXXXXX". Returns how
// many files and bytes went; problems are skipped quietly, the next start tries again.
struct RemovedFiles {
    int files = 0;
    std::uintmax_t bytes = 0;
};
RemovedFiles RemoveStaleTemporaries(const std::filesystem::path& dir);

}  // namespace engine
