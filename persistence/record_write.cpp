// The player and settings records as object graphs and bytes, as the platform writes them.
#include <algorithm>
#include <string>
#include <string_view>

#include "persistence/nrbf/writer.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::MemberType;
using nrbf::ObjectIndex;
using nrbf::PrimitiveType;
using nrbf::Value;

enum ClassSlot : std::uint32_t { kPlayer, kFloor, kRenovation, kSettings, kFloorType, kManager, kBooster };

nrbf::ClassInfo Describe(std::string_view name, std::span<const StoredMember> members) {
    nrbf::ClassInfo c{std::string(name), 0u, {}, {}};
    for (const auto& m : members) {
        c.memberNames.emplace_back(m.name);
        switch (m.binaryType) {
        case BinaryType::Primitive: c.memberTypes.push_back(MemberType::Primitive(m.primitive)); break;
        case BinaryType::PrimitiveArray: c.memberTypes.push_back(MemberType::PrimitiveArray(m.primitive)); break;
        default: c.memberTypes.push_back(MemberType::Class(std::string(m.className), 0)); break;
        }
    }
    return c;
}

// The game's library and classes, in ClassSlot order; every graph we write starts as a copy.
const Graph& Prototype() {
    static const Graph prototype = [] {
        Graph g;
        g.AddLibrary(std::string(kLibraryName));
        g.AddClass(Describe(kPlayerManager, PlayerManagerMembers()));
        g.AddClass(Describe(kSlot, SlotMembers()));
        g.AddClass(Describe(kBuyButtonParamsToUnlock, BuyButtonParamsToUnlockMembers()));
        g.AddClass(Describe(kSettingsGame, SettingsGameMembers()));
        g.AddClass(Describe(kSlotType, EnumMembers()));
        g.AddClass(Describe(kSlotManagerType, EnumMembers()));
        g.AddClass(Describe(kBoosterType, EnumMembers()));
        return g;
    }();
    return prototype;
}

Value Enum(Graph& g, ClassSlot cls, std::int32_t v) {
    ObjectIndex e = g.AddClassObject(cls, true);
    g.Values(e)[0] = Value::Int32(v);
    return Value::Object(e);
}

Value Flags(Graph& g, const std::vector<bool>& flags) {
    ObjectIndex a = g.AddPrimitiveArray(PrimitiveType::Boolean, flags.size());
    auto out = g.Values(a);
    for (std::size_t i = 0; i < flags.size(); ++i) out[i] = Value::Boolean(flags[i]);
    return Value::Object(a);
}

Value Singles(Graph& g, const std::vector<float>& numbers) {
    ObjectIndex a = g.AddPrimitiveArray(PrimitiveType::Single, numbers.size());
    auto out = g.Values(a);
    for (std::size_t i = 0; i < numbers.size(); ++i) out[i] = Value::Single(numbers[i]);
    return Value::Object(a);
}

Value Int32s(Graph& g, const std::vector<std::int32_t>& numbers) {
    ObjectIndex a = g.AddPrimitiveArray(PrimitiveType::Int32, numbers.size());
    auto out = g.Values(a);
    for (std::size_t i = 0; i < numbers.size(); ++i) out[i] = Value::Int32(numbers[i]);
    return Value::Object(a);
}

Value Floor(Graph& g, const Slot& s) {
    const Value type = Enum(g, kFloorType, static_cast<std::int32_t>(s.type));
    const Value elements = Flags(g, s.hasUnlockedElemenet);
    const Value manager = Enum(g, kManager, static_cast<std::int32_t>(s.managerType));
    const Value milestones = Flags(g, s.hasRechedMilestone);
    ObjectIndex f = g.AddClassObject(kFloor);
    auto m = g.Values(f);
    m[0] = type;
    m[1] = Value::Int32(s.level);
    m[2] = elements;
    m[3] = Value::Boolean(s.isUnlocked);
    m[4] = Value::Single(s.valueOfSpeedUp);
    m[5] = Value::Int32(s.numberOfBuilding);
    m[6] = manager;
    m[7] = Value::Int32(s.bulkLevelUpIndex);
    m[8] = Value::Single(s.currentCostValue);
    m[9] = Value::Single(s.timeToProduceThisUnit);
    m[10] = Value::Single(s.costReductionMultiplier);
    m[11] = Value::Single(s.milestoneProfitMultiplier);
    m[12] = Value::Single(s.upgradeProfitMultiplier);
    m[13] = Value::Single(s.contractProfitMultiplier);
    m[14] = Value::Single(s.adBoosterMultiplier);
    m[15] = Value::Boolean(s.shouldShowCashPerSecond);
    m[16] = Value::Boolean(s.isProducing);
    m[17] = Value::Int32(s.numberOfLevelToUpgreadeBy);
    m[18] = Value::Single(s.costToUpgreadeByXLevels);
    m[19] = milestones;
    return Value::Object(f);
}

}  // namespace

namespace {

// Adds the record's objects to a graph that holds the game's library and classes only.
void AddPlayer(Graph& g, const PlayerManager& p) {
    const std::size_t floors = p.slots.size();
    g.objects.reserve(12 + 6 * floors);
    g.values.reserve(64 + 40 * floors + p.upgreadeIsBought.size() * 2 + p.managerIsBought.size() * 2);

    std::vector<Value> floorValues;
    floorValues.reserve(floors);
    for (const Slot& s : p.slots) floorValues.push_back(Floor(g, s));
    ObjectIndex slots = g.AddBinaryArray(MemberType::Class(std::string(kSlot), 0), floors);
    std::copy(floorValues.begin(), floorValues.end(), g.Values(slots).begin());
    const Value slotsCounter = Int32s(g, p.slotsCounter);
    const Value managerIsBought = Flags(g, p.managerIsBought);
    const Value managersCost = Singles(g, p.managersCost);
    const Value upgreadeIsBought = Flags(g, p.upgreadeIsBought);
    const Value upgreadesCost = Singles(g, p.upgreadesCost);
    const Value buildingMapIsBought = Flags(g, p.buildingMapIsBought);
    const Value buildingMapCost = Singles(g, p.buildingMapCost);
    std::vector<Value> renovations;
    renovations.reserve(p.buyButtonParamsToUnlock.size());
    for (const auto& b : p.buyButtonParamsToUnlock) {
        ObjectIndex r = g.AddClassObject(kRenovation, true);
        auto m = g.Values(r);
        m[0] = Value::UInt64(b.unlockSlotStartDateTime);
        m[1] = Value::Boolean(b.unlockingIsActive);
        renovations.push_back(Value::Object(r));
    }
    ObjectIndex renovationArray =
        g.AddBinaryArray(MemberType::Class(std::string(kBuyButtonParamsToUnlock), 0), renovations.size());
    std::copy(renovations.begin(), renovations.end(), g.Values(renovationArray).begin());
    const Value booster = Enum(g, kBooster, static_cast<std::int32_t>(p.boosterType));

    g.root = g.AddClassObject(kPlayer);
    auto m = g.Values(g.root);
    m[0] = Value::Single(p.cash);
    m[1] = Value::Single(p.gold);
    m[2] = Value::Int64(p.pointsToLeaderboard);
    m[3] = Value::Int32(p.level);
    m[4] = Value::Object(slots);
    m[5] = slotsCounter;
    m[6] = managerIsBought;
    m[7] = managersCost;
    m[8] = upgreadeIsBought;
    m[9] = upgreadesCost;
    m[10] = buildingMapIsBought;
    m[11] = buildingMapCost;
    m[12] = Value::Object(renovationArray);
    m[13] = Value::DateTime(p.dateLastPlayed.ToBinaryRaw());
    m[14] = booster;
    m[15] = Value::UInt64(p.lastBoosterStartDateTime);
    m[16] = Value::UInt64(p.lastTimerStartUpdateForDailyReward);
    m[17] = Value::Boolean(p.isBooster);
    m[18] = Value::Boolean(p.isNotification);
    m[19] = Value::Int32(p.extraCashBoosterCounter);
    m[20] = Value::Single(p.maxTimeOfflineEarning);
    m[21] = Value::Single(p.contractPrice);
    m[22] = Value::Single(p.XP);
}

}  // namespace

Graph PlayerToGraph(const PlayerManager& p) {
    Graph g = Prototype();
    AddPlayer(g, p);
    return g;
}

Graph SettingsToGraph(const SettingsGame& s) {
    Graph g = Prototype();
    g.root = g.AddClassObject(kSettings);
    auto m = g.Values(g.root);
    m[0] = Value::Boolean(s.isFirstTimeStatus);
    m[1] = Value::Int32(s.localizedLanguage);
    m[2] = Value::Boolean(s.isSound);
    return g;
}

std::vector<std::uint8_t> EncodePlayer(const PlayerManager& record) {
    // Saves come every few seconds: the class descriptions and the tables' room are kept
    // from one to the next, and only the objects are made again.
    thread_local Graph scratch = Prototype();
    scratch.objects.clear();
    scratch.values.clear();
    scratch.elementTypes.clear();
    AddPlayer(scratch, record);
    return nrbf::Write(scratch);
}
std::vector<std::uint8_t> EncodeSettings(const SettingsGame& record) { return nrbf::Write(SettingsToGraph(record)); }

}  // namespace save
