// The installed implementations of the economy's outward interfaces, and their defaults.
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "platform/seam.h"

namespace {
// Made on first use and never destroyed, so that no install or uninstall, whenever it runs,
// can find a seam that is not there yet or no longer there.
template <class T>
engine::InstalledSeam<T>& SeamOf() {
    static auto* seam = new engine::InstalledSeam<T>;
    return *seam;
}

ScreenHooks& NoScreen() {
    static ScreenHooks none;
    return none;
}
PlayerStore& NoStore() {
    static PlayerStore none;
    return none;
}
}  // namespace

void StringLookup::Install(StringLookup* lookup) { SeamOf<StringLookup>().Install(lookup); }
void StringLookup::Uninstall(StringLookup* lookup) { SeamOf<StringLookup>().Uninstall(lookup); }
StringLookup* StringLookup::installed() { return SeamOf<StringLookup>().get(); }
std::string StringLookup::Lookup(const std::string& key) {
    StringLookup* lookup = SeamOf<StringLookup>().get();
    return lookup ? lookup->StringForKey(key) : std::string();
}

ScreenHooks& ScreenHooks::current() {
    ScreenHooks* hooks = SeamOf<ScreenHooks>().get();
    return hooks ? *hooks : NoScreen();
}
void ScreenHooks::Install(ScreenHooks* hooks) { SeamOf<ScreenHooks>().Install(hooks); }
void ScreenHooks::Uninstall(ScreenHooks* hooks) { SeamOf<ScreenHooks>().Uninstall(hooks); }

bool PlayerStore::Exists() { return false; }
std::unique_ptr<PlayerManager> PlayerStore::Load() { return nullptr; }
void PlayerStore::Save(const PlayerManager&) {}

PlayerStore& PlayerStore::current() {
    PlayerStore* store = SeamOf<PlayerStore>().get();
    return store ? *store : NoStore();
}
void PlayerStore::Install(PlayerStore* store) { SeamOf<PlayerStore>().Install(store); }
void PlayerStore::Uninstall(PlayerStore* store) { SeamOf<PlayerStore>().Uninstall(store); }
