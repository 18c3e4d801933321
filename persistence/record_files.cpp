// Backups, and setting aside files that cannot be read or used.
#include "persistence/record_files.h"

#include <cstdio>
#include <system_error>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "persistence/binary_serializer.h"
#include "persistence/record_fit.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/log.h"

namespace save {
namespace {

// "20250101T120000Z": the current UTC time, for the names of files kept aside.
std::string UtcStamp() {
    const engine::DateTime now = engine::DateTime::UtcNow();
    char text[32];
    // The fixed widths make every stamp from a four-digit year 16 characters long, so names of
    // files kept aside sort by time.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

}  // namespace

template <class T>
bool RecordFile<T>::Exists() const {
    // A save handed over a moment ago may not have reached the disk yet. Without this wait the
    // answer could miss a file that is about to appear.
    writer_.Finish();
    return (!fileUnreadable_ && BinarySerializer::FileExists(name_)) ||
           (!backupUnreadable_ && BinarySerializer::FileExists(backupName()));
}

template <class T>
std::unique_ptr<T> RecordFile<T>::LoadOne(const std::string& file, bool& unreadable) {
    // The flag is the caller's own member for this file, so a file that once could not be moved is
    // skipped here without being decoded or reported again.
    if (unreadable) return nullptr;
    auto loaded = BinarySerializer::TryLoad<T>(file);
    if (loaded.found == BinarySerializer::Found::Unreadable) SetAside(file, unreadable);
    // A record that decodes but cannot be used is as damaged as one that does not decode.
    if (loaded.record && accept_ && !accept_(*loaded.record, file)) {
        SetAside(file, unreadable);
        return nullptr;
    }
    // The record is a member of a local, which a plain return would try to copy, and a unique_ptr
    // cannot be copied.
    return std::move(loaded.record);
}

template <class T>
std::unique_ptr<T> RecordFile<T>::Load() {
    writer_.Finish();
    // Noted before LoadOne, which may rename the file away. Asked afterwards, FileExists would say
    // no and the warning about using the backup would be lost.
    const bool hadFile = !fileUnreadable_ && BinarySerializer::FileExists(name_);
    if (auto record = LoadOne(name_, fileUnreadable_)) return record;
    auto record = LoadOne(backupName(), backupUnreadable_);
    if (record && hadFile) engine::Log::Warning("Loaded " + name_ + " from its backup " + backupName());
    return record;
}

template <class T>
void RecordFile<T>::SetAside(const std::string& file, bool& unreadable) {
    const auto from = BinarySerializer::PathForFilename(file);
    std::string target = file + ".unreadable-" + UtcStamp();
    // Two files set aside within one second get the same stamp, so the second becomes
    // "<name>.unreadable-20250101T120000Z-2", the next "-3". Renaming onto a taken name could
    // replace the file kept there.
    for (int n = 2; BinarySerializer::FileExists(target); ++n) target = file + ".unreadable-" + UtcStamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(from, BinarySerializer::PathForFilename(target), ec);
    if (ec) {
        // From here on Exists and LoadOne treat the file as absent, and for the main file Save
        // passes no backup path. Saved lifts the flag again.
        unreadable = true;
        engine::Log::Error("Cannot keep the unreadable " + file + " aside as " + target + ": " + ec.message() +
                           "; the next save replaces it");
        return;
    }
    engine::Log::Warning("Kept the unreadable " + file + " aside as " + target);
}

template <class T>
void RecordFile<T>::Save(const T& record) {
    // An unreadable file that could not be kept aside is no backup.
    const auto backup = fileUnreadable_ ? std::filesystem::path() : BinarySerializer::PathForFilename(backupName());
    // The bytes are made before this call returns, so the caller may change the record straight
    // away. Success or failure is not known here; it arrives in Saved.
    writer_.Write(BinarySerializer::PathForFilename(name_), BinarySerializer::Bytes(record), backup);
}

template <class T>
void RecordFile<T>::Saved(const engine::FileWriter::Outcome& outcome) {
    if (!outcome.written) {
        engine::Log::Error("Cannot save " + name_ + ": " + outcome.error);
        // The message ends in the system's words for what went wrong, after the path.
        const auto cut = outcome.error.rfind(": ");
        // The last ": " is the cut, so colons inside the path do no harm: "cannot write C:/a: disk
        // full" leaves "disk full". A message with no ": " is kept whole.
        saveProblem_ = cut == std::string::npos ? outcome.error : outcome.error.substr(cut + 2);
        return;
    }
    if (!outcome.backupProblem.empty()) engine::Log::Warning("Cannot keep a backup of " + name_ + ": " + outcome.backupProblem);
    // A save can succeed without making a new backup. The old backup is then still the unreadable
    // one, so its flag must stay set.
    if (outcome.backedUp) backupUnreadable_ = false;
    saveProblem_.clear();
    fileUnreadable_ = false;
}

// The member definitions live in this source file, so other files can link only against the types
// instantiated here. A third record type needs its own line.
template class RecordFile<PlayerManager>;
template class RecordFile<SettingsGame>;

std::unique_ptr<PlayerManager> PlayerFileStore::Load() { return file_.Load(); }

bool PlayerFileStore::Accept(PlayerManager& record, const std::string& file) {
    // With no catalogue loaded there is nothing to fit the record to, so it is taken as decoded.
    if (GameData::instance == nullptr) return true;
    const RecordFit fit = FitToCatalogue(record, *GameData::instance);
    if (!fit.usable()) {
        engine::Log::Warning("Cannot use " + file + ": " + fit.beyondRepair);
        // False makes LoadOne set the file aside, after which Load turns to the backup.
        return false;
    }
    if (fit.repairs.empty()) return true;
    // A damaged file can break many rules at once; the first ones tell the story.
    constexpr std::size_t kListed = 20;
    std::string list;
    // With 23 repairs the first 20 are listed, followed by "and 3 more".
    for (std::size_t i = 0; i < fit.repairs.size() && i < kListed; ++i) list += (i ? ", " : "") + fit.repairs[i];
    if (fit.repairs.size() > kListed) list += " and " + std::to_string(fit.repairs.size() - kListed) + " more";
    engine::Log::Warning(file + " did not fit the catalogue; repaired " + list);
    return true;
}

}  // namespace save
