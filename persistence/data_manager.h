// The start-up check that both stored records exist, and the file stores they are kept in.
#pragma once

#include "persistence/record_files.h"

class DataManager {
public:
    // Loads the player record (refreshing its prices) or creates and writes a new one;
    // creates the settings record in memory when its file is missing; then removes the
    // temporary files that interrupted saves left in the data directory. A damaged file has
    // been kept aside by the store (its backup loaded when that can be read), so a damaged
    // record gives way to a fresh one instead of leaving the game with none. A file that is
    // there but cannot be opened or read at all is another matter: Verify then stops before
    // anything is created or removed and returns why; the start must refuse, since a fresh
    // record would be saved over progress that may be intact. Empty when the records are in
    // place.
    static std::string Verify();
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
