// Loading and saving the records through their files.
#include "persistence/binary_serializer.h"

#include <span>
#include <system_error>

#include "economy/player_manager.h"
#include "persistence/record_codec.h"
#include "persistence/settings_game.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

// A save is some twenty kilobytes; a file a thousand times larger is not one of ours, and
// reading it whole would only cost memory.
constexpr std::uintmax_t kLargestSave = 64u << 20;

// A view, not a copy: the string must outlive the span.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The unnamed pointer only selects the overload by record type and is never read, so TryLoad can
// pass a null of type T*.
auto Decode(const std::string& bytes, PlayerManager*) { return save::DecodePlayer(AsBytes(bytes)); }
auto Decode(const std::string& bytes, SettingsGame*) { return save::DecodeSettings(AsBytes(bytes)); }
std::vector<std::uint8_t> Encode(const PlayerManager& record) { return save::EncodePlayer(record); }
std::vector<std::uint8_t> Encode(const SettingsGame& record) { return save::EncodeSettings(record); }

}  // namespace

// Ends in one of three ways: no file, which returns the result as first built; Unreadable, with
// the problem in words; or Record, with the decoded record. Callers can thus tell a first start
// from a damaged save.
template <class T>
BinarySerializer::Loaded<T> BinarySerializer::TryLoad(const std::string& fileName) {
    engine::Log::Info("Data directory: " + engine::Paths::DataDirectory().string());
    Loaded<T> result;
    const auto path = PathForFilename(fileName);
    if (!PathExists(path)) return result;

    auto unreadable = [&](const std::string& problem) {
        result.found = Found::Unreadable;
        result.problem = problem;
        engine::Log::Warning("Cannot load " + fileName + ": " + problem);
        // The result is captured by reference, so a plain return would try to copy it along with
        // the record it owns. Moving empties it, so each call must be the end of TryLoad.
        return std::move(result);
    };
    std::string problem;
    const auto bytes = engine::ReadWholeFile(path, &problem, kLargestSave);
    if (!bytes) return unreadable(problem);
    auto decoded = Decode(*bytes, static_cast<T*>(nullptr));
    if (!decoded) {
        return unreadable(std::string(nrbf::ErrorCodeName(decoded.error().code)) + ": " + decoded.error().message);
    }
    result.found = Found::Record;
    result.record = std::move(*decoded);
    return result;
}

// Drops the reason: a missing file and an unreadable one look the same to the caller. Use TryLoad
// where that matters.
template <class T>
std::unique_ptr<T> BinarySerializer::Load(const std::string& fileName) {
    return TryLoad<T>(fileName).record;
}

template <class T>
std::string BinarySerializer::Bytes(const T& data) {
    const auto bytes = Encode(data);
    // Built with an explicit length, since the encoded record may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The reason is optional and written only on failure. It keeps what follows the last colon and
// space: "write x: No space left" becomes "No space left", and a message without that separator is
// kept whole.
template <class T>
bool BinarySerializer::Save(const std::string& filename, const T& data, std::string* reason) {
    std::string error;
    if (engine::WriteFileAtomically(PathForFilename(filename), Bytes(data), &error)) return true;
    engine::Log::Error("Cannot save " + filename + ": " + error);
    // The message ends in the system's words for what went wrong, after the path.
    if (reason) *reason = error.substr(error.rfind(": ") == std::string::npos ? 0 : error.rfind(": ") + 2);
    return false;
}

bool BinarySerializer::FileExists(const std::string& filename) { return PathExists(PathForFilename(filename)); }

std::filesystem::path BinarySerializer::PathForFilename(const std::string& filename) {
    // Pass relative names: with an absolute one the / operator would drop the data directory.
    return engine::Paths::DataDirectory() / filename;
}

bool BinarySerializer::PathExists(const std::filesystem::path& filepath) {
    // Anything under the name counts: a FIFO or a folder there is refused by the load and
    // kept aside, rather than taken for no save at all.
    std::error_code ec;
    // symlink_status does not follow links, so a link to nowhere also counts as present. If the
    // query itself fails, ec is set and the answer is false.
    return std::filesystem::symlink_status(filepath, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here. A new record type needs these four lines as well as its own Decode and Encode
// overloads.
template BinarySerializer::Loaded<PlayerManager> BinarySerializer::TryLoad<PlayerManager>(const std::string&);
template BinarySerializer::Loaded<SettingsGame> BinarySerializer::TryLoad<SettingsGame>(const std::string&);
template std::unique_ptr<PlayerManager> BinarySerializer::Load<PlayerManager>(const std::string&);
template std::unique_ptr<SettingsGame> BinarySerializer::Load<SettingsGame>(const std::string&);
template std::string BinarySerializer::Bytes<PlayerManager>(const PlayerManager&);
template std::string BinarySerializer::Bytes<SettingsGame>(const SettingsGame&);
template bool BinarySerializer::Save<PlayerManager>(const std::string&, const PlayerManager&, std::string*);
template bool BinarySerializer::Save<SettingsGame>(const std::string&, const SettingsGame&, std::string*);
