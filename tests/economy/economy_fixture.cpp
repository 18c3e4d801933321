// Shared set-up of the economy tests.
#include "tests/economy/economy_fixture.h"

// The catalogue is parsed once into a function-local static, and every test edits its own copy.
// Set-up installs the hooks and the store before the record, because creating a record already
// saves it; tear-down drops the record first.
const Catalogue& ShippedCatalogue() {
    static const Catalogue catalogue = [] {
        CatalogueLoad load = LoadCatalogueFile(GameData::CataloguePath());
        if (!load.ok()) ADD_FAILURE() << load.error;
        // After a failed load the tests still get an empty catalogue.
        return load.ok() ? std::move(*load.catalogue) : Catalogue{};
    }();
    return catalogue;
}

void EconomyTest::SetUp() {
    ScreenHooks::Install(&screen);
    PlayerStore::Install(&store);
    Catalogue catalogue = ShippedCatalogue();
    EditCatalogue(catalogue);
    engine::Object::Create("MS")->AddComponent<MS>();
    engine::Object::Create("GameData")->AddComponent<GameData>(std::move(catalogue));
    ASSERT_NE(GameData::instance, nullptr) << GameData::lastRefusal();
    PlayerManager::Create();
    ASSERT_NE(PlayerManager::instance(), nullptr);
}

void EconomyTest::TearDown() {
    PlayerManager::SetInstance(nullptr);
    PlayerStore::Uninstall(&store);
    ScreenHooks::Uninstall(&screen);
}
