// The game's wiring: what it installs, where its text lookup and screen hooks lead, and the
// order it leaves in.
#include <gtest/gtest.h>

#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "scenes/game_wiring.h"
#include "text/localization_manager.h"

namespace {

struct FixedTexts final : StringLookup {
    // Gives the same answer for any key, so it cannot be mistaken for the wiring's lookup, which
    // returns an empty text without a manager.
    std::string StringForKey(const std::string&) override { return "earlier"; }
};

}  // namespace

TEST(GameWiring, InstallsForItsLifeAndLeavesWhatWasThereBefore) {
    FixedTexts earlier;
    StringLookup::Install(&earlier);
    // The stores and hooks are compared by address, so the checks after the block prove that the
    // very same objects are back, not merely similar ones.
    PlayerStore* storeBefore = &PlayerStore::current();
    SettingsStore* settingsBefore = &SettingsStore::current();
    ScreenHooks* screenBefore = &ScreenHooks::current();
    {
        scenes::GameWiring wiring;
        EXPECT_NE(&PlayerStore::current(), storeBefore);
        EXPECT_NE(&SettingsStore::current(), settingsBefore);
        EXPECT_NE(&ScreenHooks::current(), screenBefore);
        EXPECT_NE(StringLookup::installed(), &earlier);
        EXPECT_EQ(StringLookup::Lookup("Yes"), "") << "no localisation manager yet";
        EXPECT_EQ(ScreenHooks::current().bulkLevelUpIndex(), 0) << "no controller: the hooks go nowhere";
        // There is no result to check: the call just has to return with no controller behind it.
        ScreenHooks::current().OnUpdateUI();
    }
    EXPECT_EQ(&PlayerStore::current(), storeBefore);
    EXPECT_EQ(&SettingsStore::current(), settingsBefore);
    EXPECT_EQ(&ScreenHooks::current(), screenBefore);
    EXPECT_EQ(StringLookup::installed(), &earlier);
    // The lookup is a local object, so it must be taken out before it goes out of scope.
    StringLookup::Uninstall(&earlier);
}

TEST(GameWiring, TheTextLookupFollowsTheLocalisationManagerWhileItLives) {
    scenes::GameWiring wiring;
    engine::Harness h;
    auto* manager = engine::Object::Create("Localization")->AddComponent<LocalizationManager>();
    manager->supportedLanguages = GameLanguages();
    manager->LoadLanguage(0);
    EXPECT_EQ(StringLookup::Lookup("SHOP"), "Shop");
    manager->object().Destroy();
    // Destroying is completed by a frame, so the lookup is tried after a step.
    h.Step();
    EXPECT_EQ(StringLookup::Lookup("SHOP"), "");
}
