// The installed implementations of the economy's outward interfaces, and their defaults.
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "platform/seam.h"

namespace {
engine::InstalledSeam<StringLookup> g_lookup;
engine::InstalledSeam<ScreenHooks> g_hooks;
engine::InstalledSeam<PlayerStore> g_store;

ScreenHooks& NoScreen() {
    static ScreenHooks none;
    return none;
}
PlayerStore& NoStore() {
    static PlayerStore none;
    return none;
}
}  // namespace

void StringLookup::Install(StringLookup* lookup) { g_lookup.Install(lookup); }
void StringLookup::Uninstall(StringLookup* lookup) { g_lookup.Uninstall(lookup); }
StringLookup* StringLookup::installed() { return g_lookup.get(); }
std::string StringLookup::Lookup(const std::string& key) {
    StringLookup* lookup = g_lookup.get();
    return lookup ? lookup->StringForKey(key) : std::string();
}

ScreenHooks& ScreenHooks::current() {
    ScreenHooks* hooks = g_hooks.get();
    return hooks ? *hooks : NoScreen();
}
void ScreenHooks::Install(ScreenHooks* hooks) { g_hooks.Install(hooks); }
void ScreenHooks::Uninstall(ScreenHooks* hooks) { g_hooks.Uninstall(hooks); }

bool PlayerStore::Exists() { return false; }
std::unique_ptr<PlayerManager> PlayerStore::Load() { return nullptr; }
void PlayerStore::Save(const PlayerManager&) {}

PlayerStore& PlayerStore::current() {
    PlayerStore* store = g_store.get();
    return store ? *store : NoStore();
}
void PlayerStore::Install(PlayerStore* store) { g_store.Install(store); }
void PlayerStore::Uninstall(PlayerStore* store) { g_store.Uninstall(store); }
