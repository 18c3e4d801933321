// Member lists of the stored classes.
#include "persistence/save_classes.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

constexpr StoredMember P(std::string_view name, PrimitiveType t) { return {name, BinaryType::Primitive, t}; }
constexpr StoredMember A(std::string_view name, PrimitiveType t) { return {name, BinaryType::PrimitiveArray, t}; }
constexpr StoredMember C(std::string_view name, std::string_view cls) {
    return {name, BinaryType::Class, PrimitiveType::Null, cls};
}

constexpr StoredMember kPlayerManagerMembers[] = {
    P("cash", PrimitiveType::Single),
    P("gold", PrimitiveType::Single),
    P("pointsToLeaderboard", PrimitiveType::Int64),
    P("level", PrimitiveType::Int32),
    C("slots", "Slot[]"),
    A("slotsCounter", PrimitiveType::Int32),
    A("managerIsBought", PrimitiveType::Boolean),
    A("managersCost", PrimitiveType::Single),
    A("upgreadeIsBought", PrimitiveType::Boolean),
    A("upgreadesCost", PrimitiveType::Single),
    A("buildingMapIsBought", PrimitiveType::Boolean),
    A("buildingMapCost", PrimitiveType::Single),
    C("buyButtonParamsToUnlock", "BuyButtonParamsToUnlock[]"),
    P("dateLastPlayed", PrimitiveType::DateTime),
    C("boosterType", kBoosterType),
    P("lastBoosterStartDateTime", PrimitiveType::UInt64),
    P("lastTimerStartUpdateForDailyReward", PrimitiveType::UInt64),
    P("isBooster", PrimitiveType::Boolean),
    P("isNotification", PrimitiveType::Boolean),
    P("extraCashBoosterCounter", PrimitiveType::Int32),
    P("maxTimeOfflineEarning", PrimitiveType::Single),
    P("contractPrice", PrimitiveType::Single),
    P("XP", PrimitiveType::Single),
};

constexpr StoredMember kSlotMembers[] = {
    C("type", kSlotType),
    P("level", PrimitiveType::Int32),
    A("hasUnlockedElemenet", PrimitiveType::Boolean),
    P("isUnlocked", PrimitiveType::Boolean),
    P("valueOfSpeedUp", PrimitiveType::Single),
    P("numberOfBuilding", PrimitiveType::Int32),
    C("managerType", kSlotManagerType),
    P("bulkLevelUpIndex", PrimitiveType::Int32),
    P("currentCostValue", PrimitiveType::Single),
    P("timeToProduceThisUnit", PrimitiveType::Single),
    P("costReductionMultiplier", PrimitiveType::Single),
    P("milestoneProfitMultiplier", PrimitiveType::Single),
    P("upgradeProfitMultiplier", PrimitiveType::Single),
    P("contractProfitMultiplier", PrimitiveType::Single),
    P("adBoosterMultiplier", PrimitiveType::Single),
    P("shouldShowCashPerSecond", PrimitiveType::Boolean),
    P("isProducing", PrimitiveType::Boolean),
    P("numberOfLevelToUpgreadeBy", PrimitiveType::Int32),
    P("costToUpgreadeByXLevels", PrimitiveType::Single),
    A("hasRechedMilestone", PrimitiveType::Boolean),
};

constexpr StoredMember kBuyButtonMembers[] = {
    P("unlockSlotStartDateTime", PrimitiveType::UInt64),
    P("unlockingIsActive", PrimitiveType::Boolean),
};

constexpr StoredMember kSettingsMembers[] = {
    P("isFirstTimeStatus", PrimitiveType::Boolean),
    P("localizedLanguage", PrimitiveType::Int32),
    P("isSound", PrimitiveType::Boolean),
};

constexpr StoredMember kEnumMembers[] = {P(kEnumValue, PrimitiveType::Int32)};

nrbf::KnownClass Known(std::string_view name, std::span<const StoredMember> members) {
    nrbf::KnownClass k{std::string(name), {}};
    for (const auto& m : members) {
        if (m.binaryType == BinaryType::Primitive) k.primitiveMembers.emplace_back(std::string(m.name), m.primitive);
    }
    return k;
}

}  // namespace

std::span<const StoredMember> PlayerManagerMembers() { return kPlayerManagerMembers; }
std::span<const StoredMember> SlotMembers() { return kSlotMembers; }
std::span<const StoredMember> BuyButtonParamsToUnlockMembers() { return kBuyButtonMembers; }
std::span<const StoredMember> SettingsGameMembers() { return kSettingsMembers; }
std::span<const StoredMember> EnumMembers() { return kEnumMembers; }

std::span<const nrbf::KnownClass> KnownClasses() {
    static const std::vector<nrbf::KnownClass> known = {
        Known(kPlayerManager, kPlayerManagerMembers),
        Known(kSlot, kSlotMembers),
        Known(kBuyButtonParamsToUnlock, kBuyButtonMembers),
        Known(kSettingsGame, kSettingsMembers),
        Known(kSlotType, kEnumMembers),
        Known(kSlotManagerType, kEnumMembers),
        Known(kBoosterType, kEnumMembers),
    };
    return known;
}

}  // namespace save
