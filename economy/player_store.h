// Where the player record is kept between runs. The save store implements it; with
// nothing installed no record is stored, loading finds none and saving does nothing.
#pragma once

#include <memory>
#include <string>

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
    // Why the last save failed, in a few words for the player ("Read-only file system");
    // empty once a save succeeds (and before the first).
    virtual std::string SaveProblem() { return {}; }
    // Why the last Load found a stored record it could not open or read at all (a passing
    // error, not damage); empty otherwise. While it says something, nothing may be saved
    // over the record: the start refuses.
    virtual std::string Unavailable() { return {}; }

    // The installed store, or one that keeps nothing.
    static PlayerStore& current();
    // The caller keeps ownership and uninstalls before it goes away; Uninstall ignores a
    // store that is not the installed one.
    static void Install(PlayerStore* store);
    static void Uninstall(PlayerStore* store);
};
