// The settings record and its store seam.
#include "persistence/settings_game.h"

#include "platform/seam.h"

namespace {

std::unique_ptr<SettingsGame>& Held() {
    static std::unique_ptr<SettingsGame> record;
    return record;
}

// Made on first use and never destroyed: the file store, a static of another file, installs
// into it while starting and uninstalls at exit.
engine::InstalledSeam<SettingsStore>& Stores() {
    static auto* seam = new engine::InstalledSeam<SettingsStore>;
    return *seam;
}

}  // namespace

SettingsGame* SettingsGame::instance() {
    auto& held = Held();
    // A file that is there but cannot be read is not asked again: the start refuses on it.
    if (!held && SettingsStore::current().Unavailable().empty()) held = SettingsStore::current().Load();
    return held.get();
}

void SettingsGame::Create() {
    if (SettingsStore::current().Exists()) return;
    Held() = std::make_unique<SettingsGame>();
}

void SettingsGame::SetInstance(std::unique_ptr<SettingsGame> record) { Held() = std::move(record); }

void SettingsGame::FirstTimeSetter(bool value) {
    isFirstTimeStatus = value;
    Save();
}

void SettingsGame::SetLocalizedLanguage(std::int32_t language) {
    localizedLanguage = language;
    Save();
}

void SettingsGame::SetIsSound(bool value) {
    isSound = value;
    Save();
}

void SettingsGame::Save() const { SettingsStore::current().Save(*this); }

SettingsStore& SettingsStore::current() {
    static SettingsStore none;
    SettingsStore* store = Stores().get();
    return store ? *store : none;
}

void SettingsStore::Install(SettingsStore* store) { Stores().Install(store); }

void SettingsStore::Uninstall(SettingsStore* store) {
    Stores().Uninstall(store);
}
