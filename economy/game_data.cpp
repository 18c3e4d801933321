// The catalogue holder: loads and checks the designers' catalogue when it is created.
#include "economy/game_data.h"

#include "platform/log.h"
#include "platform/paths.h"

GameData::GameData(Catalogue catalogue) : given_(std::move(catalogue)) {}

void GameData::Awake() {
    if (!ClaimInstance()) return;
    CatalogueLoad load;
    if (given_) {
        load.error = ValidateCatalogue(*given_);
        if (load.error.empty()) load.catalogue = std::move(given_);
        else load.error = "catalogue given to GameData: " + load.error;
        given_.reset();
    } else if (readAhead_.valid() && readAheadPath_ == CataloguePath()) {
        load = readAhead_.get();
    } else {
        load = LoadCatalogueFile(CataloguePath());
    }
    if (!load.ok()) {
        // A broken catalogue leaves no holder: nothing may read half a catalogue, and the
        // start-up, which waits for the holder, does not go on.
        loadError_ = lastRefusal_ = load.error;
        engine::Log::Error("The catalogue is refused, the game cannot start. " + loadError_);
        instance = nullptr;
        return;
    }
    lastRefusal_.clear();
    Take(std::move(*load.catalogue));
    loaded_ = true;
}

std::string GameData::CataloguePath() { return (engine::Paths::ContentDirectory() / "catalogue.json").string(); }

void GameData::ReadAhead() {
    if (readAhead_.valid() || instance != nullptr) return;
    readAheadPath_ = CataloguePath();
#ifdef STOREYS_SINGLE_THREADED
    constexpr auto kLaunch = std::launch::deferred;  // no threads: read when it is asked for
#else
    constexpr auto kLaunch = std::launch::async;
#endif
    readAhead_ = std::async(kLaunch, [path = readAheadPath_] { return LoadCatalogueFile(path); });
}

void GameData::Take(Catalogue catalogue) {
    slots = std::move(catalogue.slots);
    managers = std::move(catalogue.managers);
    upgreades = std::move(catalogue.upgreades);
    buildingMapData = std::move(catalogue.buildingMapData);
    interiors = std::move(catalogue.interiors);
}
