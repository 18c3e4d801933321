// The settings record and its store seam.
#include "persistence/settings_game.h"

namespace {

std::unique_ptr<SettingsGame>& Held() {
    static std::unique_ptr<SettingsGame> record;
    return record;
}

SettingsStore* g_store = nullptr;

}  // namespace

SettingsGame* SettingsGame::instance() {
    auto& held = Held();
    if (!held) held = SettingsStore::current().Load();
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
    return g_store ? *g_store : none;
}

void SettingsStore::Install(SettingsStore* store) { g_store = store; }

void SettingsStore::Uninstall(SettingsStore* store) {
    if (g_store == store) g_store = nullptr;
}
