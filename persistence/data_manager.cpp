// The start-up check of the stored records, and the file stores the game keeps them in.
#include "persistence/data_manager.h"

#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "persistence/record_files.h"
#include "persistence/settings_game.h"

namespace {

struct FileStores {
    save::PlayerFileStore player;
    save::SettingsFileStore settings;
    FileStores() {
        PlayerStore::Install(&player);
        SettingsStore::Install(&settings);
    }
    ~FileStores() {
        PlayerStore::Uninstall(&player);
        SettingsStore::Uninstall(&settings);
    }
};
FileStores g_fileStores;

}  // namespace

void DataManager::Verify() {
    if (PlayerStore::current().Exists()) {
        if (PlayerManager* record = PlayerManager::instance()) record->ReloadData();
    }
    if (PlayerManager::instance() == nullptr) PlayerManager::Create();
    if (!SettingsStore::current().Exists() || SettingsGame::instance() == nullptr) SettingsGame::Create();
}
