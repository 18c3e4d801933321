// Whole-file reads and crash-safe writes: a file is either its old bytes or its new ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's bytes, or nullopt when it is missing, is not a regular file or cannot be read.
// Logs nothing: a missing file is normal for the caller more often than not.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces `path` with `bytes`: writes a temporary file in the same directory, flushes it to
// disk, renames it over the target and flushes the directory. On failure returns false, fills
// `error` (when given) with what failed, leaves the old file as it was and removes the
// temporary. The new file is readable and writable by its owner only (the data directory is
// private). Logs nothing; the caller names the file in its own message.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Copies `from` over `to` with the same guarantee as WriteFileAtomically (backups of saves).
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string* error = nullptr);

}  // namespace engine
