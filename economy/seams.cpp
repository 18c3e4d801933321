// The installed implementations of the economy's outward interfaces, and their defaults.
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"

namespace {
StringLookup* g_lookup = nullptr;
ScreenHooks* g_hooks = nullptr;
PlayerStore* g_store = nullptr;

ScreenHooks& NoScreen() {
    static ScreenHooks none;
    return none;
}
PlayerStore& NoStore() {
    static PlayerStore none;
    return none;
}
}  // namespace

void StringLookup::Install(StringLookup* lookup) { g_lookup = lookup; }
void StringLookup::Uninstall(StringLookup* lookup) {
    if (g_lookup == lookup) g_lookup = nullptr;
}
StringLookup* StringLookup::installed() { return g_lookup; }
std::string StringLookup::Lookup(const std::string& key) {
    return g_lookup ? g_lookup->StringForKey(key) : std::string();
}

ScreenHooks& ScreenHooks::current() { return g_hooks ? *g_hooks : NoScreen(); }
void ScreenHooks::Install(ScreenHooks* hooks) { g_hooks = hooks; }
void ScreenHooks::Uninstall(ScreenHooks* hooks) {
    if (g_hooks == hooks) g_hooks = nullptr;
}

bool PlayerStore::Exists() { return false; }
std::unique_ptr<PlayerManager> PlayerStore::Load() { return nullptr; }
void PlayerStore::Save(const PlayerManager&) {}

PlayerStore& PlayerStore::current() { return g_store ? *g_store : NoStore(); }
void PlayerStore::Install(PlayerStore* store) { g_store = store; }
void PlayerStore::Uninstall(PlayerStore* store) {
    if (g_store == store) g_store = nullptr;
}
