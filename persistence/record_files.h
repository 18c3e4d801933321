// The files behind the two records, with their safety nets: every save keeps the previous
// file as "<name>.backup"; a file that cannot be read or used is kept aside as
// "<name>.unreadable-<UTC time>" (never overwritten), and the backup is loaded in its place.
// A save is encoded on the caller's thread and written on a thread of the file's own, so a
// frame never waits for the disk; a load, and the end of the file's owner, wait for the
// writes handed over before them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "economy/player_store.h"
#include "persistence/settings_game.h"
#include "platform/file_io.h"

class GameData;
class PlayerManager;

namespace save {

template <class T>
class RecordFile {
public:
    // Decides whether a decoded record can be used (it may repair it first); false treats
    // the file as damaged. Logs why itself.
    using Accept = std::function<bool(T& record, const std::string& file)>;

    explicit RecordFile(std::string name, Accept accept = {})
        : name_(std::move(name)), accept_(std::move(accept)), writer_([this](const auto& outcome) { Saved(outcome); }) {}

    const std::string& name() const { return name_; }
    std::string backupName() const { return name_ + ".backup"; }

    // A readable record may be stored: the file or its backup exists and is not known to be
    // unreadable.
    bool Exists() const;
    // The record from the file, else from the backup; null when neither can be read and
    // accepted. An unreadable or refused file is set aside first, with a warning that names
    // where it went.
    std::unique_ptr<T> Load();
    // Hands the record's bytes to the writer, which keeps the file as the backup and replaces
    // it. A write that failed is logged, and saveProblem() says why until a save succeeds.
    void Save(const T& record);
    const std::string& saveProblem() {
        writer_.Collect();
        return saveProblem_;
    }
    // Waits for the saves handed over so far.
    void Finish() const { writer_.Finish(); }

private:
    void Saved(const engine::FileWriter::Outcome& outcome);
    std::unique_ptr<T> LoadOne(const std::string& file, bool& unreadable);
    void SetAside(const std::string& file, bool& unreadable);

    std::string name_;
    Accept accept_;
    std::string saveProblem_;
    // An unreadable file that could not be renamed: it stays, but counts as absent until a
    // save replaces it.
    bool fileUnreadable_ = false;
    bool backupUnreadable_ = false;
    // Last, so it finishes (and reports) while the rest is still there. Waiting for it does
    // not change the record file as its users see it.
    mutable engine::FileWriter writer_;
};

// The player record's file. A loaded record is fitted to the catalogue in play (see
// record_fit.h), with a warning that lists the repairs; one beyond repair is refused like a
// file that cannot be read, so the backup is loaded in its place.
class PlayerFileStore final : public PlayerStore {
public:
    bool Exists() override { return file_.Exists(); }
    std::unique_ptr<PlayerManager> Load() override;
    void Save(const PlayerManager& record) override { file_.Save(record); }
    std::string SaveProblem() override { return file_.saveProblem(); }
    void Finish() const { file_.Finish(); }

private:
    static bool Accept(PlayerManager& record, const std::string& file);
    RecordFile<PlayerManager> file_{"PlayerManager", &PlayerFileStore::Accept};
};

class SettingsFileStore final : public SettingsStore {
public:
    bool Exists() override { return file_.Exists(); }
    std::unique_ptr<SettingsGame> Load() override { return file_.Load(); }
    void Save(const SettingsGame& record) override { file_.Save(record); }
    void Finish() const { file_.Finish(); }

private:
    RecordFile<SettingsGame> file_{"SettingsGame"};
};

}  // namespace save
