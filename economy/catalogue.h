// The designers' catalogue: floor, manager, upgrade and building records, the interior
// templates, and the shared tuning constants.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/slot.h"
#include "platform/color.h"

// The pieces of a floor kind's interior, in milestone order: element i gates milestone i.
struct InteriorTemplate {
    struct Element {
        std::string name;    // localisation key of the element's display name
        std::string sprite;  // picture under content/art/
    };
    std::string name;
    std::vector<Element> interiorObjects;
};

struct SlotData {
    struct MilestoneMultiplier {
        std::int32_t level = 0;
        float multiplier = 1;
    };
    static constexpr float kDefaultTimeMultiplier = 0.97264f;

    std::string icon;  // picture under content/art/
    engine::Color floorColor;
    float timerToUnlock = 0;
    std::int32_t numberOfBuilding = 1;
    Slot::Type type = Slot::Type::Bar;
    bool isUnlocked = false;
    float valueOfSpeedUp = 0;
    std::int32_t maxLevel = 1;
    float initialCost = 0;
    float costMultiplier = 1;
    float initialTime = 1;
    float timeMultiplier = kDefaultTimeMultiplier;
    float initialProfit = 0;
    std::vector<MilestoneMultiplier> milestoneMultipliers;
    // The interior template of this floor's kind, shared with the catalogue's list; never
    // null in a loaded catalogue.
    std::shared_ptr<const InteriorTemplate> interior;

    int numberOfInteriorElements() const {
        return interior ? static_cast<int>(interior->interiorObjects.size()) : 0;
    }
};

struct ManagerData {
    enum class ManagerType : std::int32_t { AutoSlot = 0, ReduceCost = 1 };

    std::string image;
    std::string imageForSlot;
    std::int32_t numberOfBuilding = 1;
    std::string nameKey;
    ManagerType type = ManagerType::AutoSlot;
    Slot::Type slot = Slot::Type::Bar;
    bool showCashPerSecond = false;
    float costReductionMultiplier = 0;
    float cost = 0;
    float costByGold = 0;

    const std::string& name() const { return nameKey; }
    // "<kind> <ManagerData_Discount> -25%" or "<ManagerData_Runs> <kind>".
    std::string description() const;
};

struct UpgreadeData {
    enum class UpgreadeType : std::int32_t { OnlyThisSlot = 0, ForAllSlots = 1 };

    std::int32_t numberOfBuilding = 1;
    std::string nameKey;
    UpgreadeType type = UpgreadeType::OnlyThisSlot;
    Slot::Type slot = Slot::Type::Bar;
    float profitMultiplier = 1;
    float cost = 0;
    float costByGold = 0;

    const std::string& name() const { return nameKey; }
    // "<UpgradePanel_UpgradeAll> 3" or "<UpgradePanel_Value> <kind> x3".
    std::string description() const;
};

struct BuildingMapData {
    bool isActive = false;
    float cost = 0;
};

// Every list of the catalogue, as the holder GameData keeps them.
struct Catalogue {
    std::vector<SlotData> slots;
    std::vector<ManagerData> managers;
    std::vector<UpgreadeData> upgreades;
    std::vector<BuildingMapData> buildingMapData;
    std::vector<std::shared_ptr<const InteriorTemplate>> interiors;
};

// The outcome of reading a catalogue: the catalogue, or a message naming the file, the
// record and the field that is wrong.
struct CatalogueLoad {
    std::optional<Catalogue> catalogue;
    std::string error;
    bool ok() const { return catalogue.has_value(); }
};

// Reads and checks a catalogue. `source` names the text in messages (the file's path).
CatalogueLoad ParseCatalogue(const std::string& jsonText, const std::string& source);
CatalogueLoad LoadCatalogueFile(const std::string& path);
// The rules every reader relies on; empty when they hold, else the first broken one.
std::string ValidateCatalogue(const Catalogue& catalogue);

// The shared tuning constants; fixed for the whole run.
struct Constant {
    static constexpr float CONTRACT_TARGET_CONST = 1e9f;
    static constexpr float msToBoosterWait = 900000.0f;
    static constexpr float percentageContractValue = 1.2f;
    static constexpr int NUMBER_BULK_UPGREADE_OPTIONS = 4;
    static constexpr std::array<const char*, NUMBER_BULK_UPGREADE_OPTIONS> BULK_UPGREADE_OPTIONS{
        "x1", "x5", "x10", "MAX"};
    // Options 0 to 2; option 3 (MAX) buys as many levels as the cash allows and has no entry.
    static constexpr std::array<int, 3> BULK_UPGRADE_LEVELS{1, 5, 10};
};
