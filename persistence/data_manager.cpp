// The start-up check of the stored records.
#include "persistence/data_manager.h"

#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "persistence/settings_game.h"

void DataManager::Verify() {
    if (PlayerStore::current().Exists()) {
        if (PlayerManager* record = PlayerManager::instance()) record->ReloadData();
    }
    // A file that could not be read was set aside by the store: start from a fresh record
    // rather than with none.
    if (PlayerManager::instance() == nullptr) PlayerManager::Create();
    if (!SettingsStore::current().Exists() || SettingsGame::instance() == nullptr) SettingsGame::Create();
}
