// Where the player record is kept between runs. The save store implements it; with
// nothing installed no record is stored, loading finds none and saving does nothing.
#pragma once

#include <memory>

class PlayerManager;

class PlayerStore {
public:
    virtual ~PlayerStore() = default;

    // The defaults keep nothing.

    // A stored record named "PlayerManager" exists.
    virtual bool Exists();
    // The stored record, or nullptr when there is none or it cannot be read (the store
    // logs why).
    virtual std::unique_ptr<PlayerManager> Load();
    // Stores the record under the name "PlayerManager", replacing what was stored.
    virtual void Save(const PlayerManager& record);

    // The installed store, or one that keeps nothing.
    static PlayerStore& current();
    // The caller keeps ownership and uninstalls before it goes away; Uninstall ignores a
    // store that is not the installed one.
    static void Install(PlayerStore* store);
    static void Uninstall(PlayerStore* store);
};
