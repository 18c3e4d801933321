// The start-up check of the stored records, and the file stores the game keeps them in.
#include "persistence/data_manager.h"

#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "persistence/record_files.h"
#include "persistence/settings_game.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace {

// The files the game and its tools replace in the data directory (through a temporary file):
// the records and their backups, the preferences, the reminders, the remote values and the
// runs. Only their temporaries are the game's to remove.
std::vector<std::string> OwnFiles() {
    return {"PlayerManager", "PlayerManager.backup", "SettingsGame", "SettingsGame.backup", "prefs",
            "notifications.json", "remote-config.json", "runs.json", "runs.damaged.json"};
}

}  // namespace

FileStores::FileStores() {
    PlayerStore::Install(&player_);
    SettingsStore::Install(&settings_);
}

FileStores::~FileStores() {
    SettingsStore::Uninstall(&settings_);
    PlayerStore::Uninstall(&player_);
}

std::string DataManager::Verify() {
    if (PlayerStore::current().Exists()) {
        if (PlayerManager* record = PlayerManager::instance()) record->ReloadData();
    }
    if (std::string why = PlayerStore::current().Unavailable(); !why.empty()) return why;
    if (PlayerManager::instance() == nullptr) PlayerManager::Create();
    if (!SettingsStore::current().Exists() || SettingsGame::instance() == nullptr) {
        if (std::string why = SettingsStore::current().Unavailable(); !why.empty()) return why;
        SettingsGame::Create();
    }
    // A save interrupted between writing its temporary file and renaming it (a kill, a
    // power cut) leaves the temporary behind; nothing else would ever remove it.
    const engine::RemovedFiles stale = engine::RemoveStaleTemporaries(engine::Paths::DataDirectory(), OwnFiles());
    if (stale.files > 0) {
        engine::Log::Info("Removed " + std::to_string(stale.files) + " temporary files (" + std::to_string(stale.bytes) +
                          " bytes) left by interrupted saves");
    }
    return {};
}
