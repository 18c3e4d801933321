// The start-up check that both stored records exist, and the file stores they are kept in.
#pragma once

#include "persistence/record_files.h"

class DataManager {
public:
    // Removes the temporary files that interrupted saves left in the data directory, then
    // loads the player record (refreshing its prices) or creates and writes a new one; creates
    // the settings record in memory when its file is missing. A file that cannot be read has
    // been kept aside by the store (its backup loaded when that can be read), so an unreadable
    // record gives way to a fresh one instead of leaving the game with none.
    static void Verify();
};

// The file stores of both records, in the data directory, installed for as long as this
// object lives: the player store first, then the settings store; they go in reverse. The
// game makes one in its main (through scenes::GameWiring); tests that run the game on files
// make their own. Without one nothing is stored.
class FileStores {
public:
    FileStores();
    ~FileStores();
    FileStores(const FileStores&) = delete;
    FileStores& operator=(const FileStores&) = delete;

    // Waits until the saves handed over to both stores are on disk.
    void Finish() const {
        player_.Finish();
        settings_.Finish();
    }

private:
    save::PlayerFileStore player_;
    save::SettingsFileStore settings_;
};
