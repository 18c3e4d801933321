// The files behind the two records, with their safety nets: every save first keeps the
// previous one as "<name>.backup"; a file that cannot be read is kept aside as
// "<name>.unreadable-<UTC time>" (never overwritten), and the backup is loaded in its place.
#pragma once

#include <memory>
#include <string>

#include "economy/player_store.h"
#include "persistence/settings_game.h"

class GameData;
class PlayerManager;

namespace save {

template <class T>
class RecordFile {
public:
    explicit RecordFile(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string backupName() const { return name_ + ".backup"; }

    // A readable record may be stored: the file or its backup exists and is not known to be
    // unreadable.
    bool Exists() const;
    // The record from the file, else from the backup; null when neither can be read. An
    // unreadable file is set aside first, with a warning that names where it went.
    std::unique_ptr<T> Load();
    // Keeps the file as the backup, then replaces it. False (logged) when the write failed.
    bool Save(const T& record);

private:
    std::unique_ptr<T> LoadOne(const std::string& file, bool& unreadable);
    void SetAside(const std::string& file, bool& unreadable);

    std::string name_;
    // An unreadable file that could not be renamed: it stays, but counts as absent until a
    // save replaces it.
    bool fileUnreadable_ = false;
    bool backupUnreadable_ = false;
};

// Makes a loaded player record safe to use with the catalogue in `catalogue`: per-floor and
// per-record lists shorter than the catalogue's are completed as a new record would have them,
// and a floor whose type names no catalogue record takes its index as type (or, past the
// catalogue's last floor, is dropped with the floors after it). Returns what was changed (""
// when nothing was).
std::string FitToCatalogue(PlayerManager& record, const GameData& catalogue);

class PlayerFileStore final : public PlayerStore {
public:
    bool Exists() override { return file_.Exists(); }
    std::unique_ptr<PlayerManager> Load() override;
    void Save(const PlayerManager& record) override { file_.Save(record); }

private:
    RecordFile<PlayerManager> file_{"PlayerManager"};
};

class SettingsFileStore final : public SettingsStore {
public:
    bool Exists() override { return file_.Exists(); }
    std::unique_ptr<SettingsGame> Load() override { return file_.Load(); }
    void Save(const SettingsGame& record) override { file_.Save(record); }

private:
    RecordFile<SettingsGame> file_{"SettingsGame"};
};

}  // namespace save
