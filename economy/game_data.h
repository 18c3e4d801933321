// The catalogue holder: one per app run, placed in a scene, surviving scene loads.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "platform/singleton.h"

class GameData : public engine::SingleInstance<GameData> {
public:
    // The four lists, as the records' readers know them.
    std::vector<SlotData> slots;
    std::vector<ManagerData> managers;
    std::vector<UpgreadeData> upgreades;
    std::vector<BuildingMapData> buildingMapData;
    std::vector<std::shared_ptr<const InteriorTemplate>> interiors;

    // Reads content/catalogue.json unless a catalogue was given. A catalogue that breaks
    // a rule is refused: the error is logged, this holder does not become the instance
    // (loaded() false, loadError() names the file, record and field) and the game must
    // not start. lastRefusal() keeps the message for the start-up to show.
    GameData() = default;
    explicit GameData(Catalogue catalogue);
    void Awake() override;

    bool loaded() const { return loaded_; }
    const std::string& loadError() const { return loadError_; }
    static const std::string& lastRefusal() { return lastRefusal_; }

    int numberOfSlots() const { return static_cast<int>(slots.size()); }
    int numberOfManagers() const { return static_cast<int>(managers.size()); }
    int numberOfUpgreades() const { return static_cast<int>(upgreades.size()); }
    int numberOfBuildingMap() const { return static_cast<int>(buildingMapData.size()); }

    // The record at `index`; the index is the caller's to keep within the list.
    const SlotData& GetDataForSlot(int index) const { return slots[static_cast<std::size_t>(index)]; }
    const ManagerData& GetDataForManager(int index) const { return managers[static_cast<std::size_t>(index)]; }
    const UpgreadeData& GetDataForUpgreade(int index) const { return upgreades[static_cast<std::size_t>(index)]; }
    const BuildingMapData& GetDataForBuildingMap(int index) const {
        return buildingMapData[static_cast<std::size_t>(index)];
    }

    // The path of the designers' catalogue in the content folder.
    static std::string CataloguePath();
    // Starts reading and checking that catalogue on a worker thread (the loading screen
    // does, while it waits), so that the holder made next takes it ready. Harmless to call
    // twice; a holder made without it reads the file itself.
    static void ReadAhead();

private:
    void Take(Catalogue catalogue);

    std::optional<Catalogue> given_;
    bool loaded_ = false;
    std::string loadError_;
    static inline std::string lastRefusal_;
    static inline std::string readAheadPath_;
    static inline std::future<CatalogueLoad> readAhead_;
};
