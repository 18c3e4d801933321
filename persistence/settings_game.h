// The settings record: first run, language and sound. Kept in the file "SettingsGame";
// loaded lazily on first access, written whenever a setting changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SettingsGame {
public:
    bool isFirstTimeStatus = true;
    std::int32_t localizedLanguage = -1;  // -1: the player never chose one
    bool isSound = true;

    // The record; loads the file on first access. Null while nothing can be loaded (the next
    // access tries again).
    static SettingsGame* instance();
    // When the file does not exist, a new record with the defaults becomes the instance (it is
    // written only when a setting changes).
    static void Create();
    // Replaces the record held in memory (tests, and the store after a load).
    static void SetInstance(std::unique_ptr<SettingsGame> record);

    void FirstTimeSetter(bool value);
    void SetLocalizedLanguage(std::int32_t language);
    void SetIsSound(bool value);
    void Save() const;
};

// Where the settings record is kept between runs. The save store implements it; with nothing
// installed no record is stored and loading finds none.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Exists() { return false; }
    virtual std::unique_ptr<SettingsGame> Load() { return nullptr; }
    virtual void Save(const SettingsGame& record) { (void)record; }
    // Why the last Load found a stored record it could not open or read at all; empty
    // otherwise (see PlayerStore::Unavailable).
    virtual std::string Unavailable() { return {}; }

    static SettingsStore& current();
    // The caller keeps ownership and uninstalls before it goes away.
    static void Install(SettingsStore* store);
    static void Uninstall(SettingsStore* store);
};
