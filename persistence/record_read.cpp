// The player and settings records read from object graphs and bytes, member by member.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "persistence/nrbf/reader.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"

namespace save {
namespace {

using nrbf::ErrorCode;
using nrbf::Graph;
using nrbf::ObjectIndex;
using nrbf::PrimitiveType;
using nrbf::Value;

nrbf::Error Wrong(std::string what) { return {ErrorCode::WrongMemberType, std::move(what)}; }

// Where an object sits in the record ("PlayerManager", "slots[3]"), spelled out only for
// error messages.
struct Where {
    std::string_view name;
    std::ptrdiff_t index = -1;
    std::string text() const {
        return index < 0 ? std::string(name) : std::string(name) + "[" + std::to_string(index) + "]";
    }
};

// Finds our members in a class as the file describes it, once per class of the file.
class MemberMap {
public:
    MemberMap(const Graph& g, std::span<const StoredMember> members) : g_(g), members_(members) {}

    // Position in the file's member list of each of our members, or -1.
    const std::vector<int>& For(std::uint32_t classIndex) {
        if (classIndex >= maps_.size()) maps_.resize(g_.classes.size());
        auto& map = maps_[classIndex];
        if (map.empty()) {
            const auto& c = g_.classes[classIndex];
            map.reserve(members_.size());
            for (const auto& m : members_) map.push_back(c.FindMember(m.name));
        }
        return map;
    }

private:
    const Graph& g_;
    std::span<const StoredMember> members_;
    std::vector<std::vector<int>> maps_;
};

// Reads the members of one class object into a record, one typed accessor per member kind.
// The first problem is kept; later reads of a failed reader do nothing.
class ObjectReader {
public:
    ObjectReader(const Graph& g, const nrbf::Object& o, const std::vector<int>& map,
                 std::span<const StoredMember> members, Where where, std::vector<ObjectIndex>& path)
        : g_(g), values_(g.Values(o)), map_(map), members_(members), where_(where), path_(path) {}

    const std::optional<nrbf::Error>& error() const { return error_; }

    // The file's value of our member `i`, or nullptr when the file lacks the member.
    const Value* Find(std::size_t i) const {
        int at = map_[i];
        return at < 0 ? nullptr : &values_[static_cast<std::size_t>(at)];
    }

    template <class T>
    [[gnu::always_inline]] void Primitive(std::size_t i, PrimitiveType type, T& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        if (!v->is(type)) [[unlikely]] return FailType(i, "is not a ", type);
        if constexpr (std::is_same_v<T, float>) {
            out = v->AsSingle();
        } else if constexpr (std::is_same_v<T, bool>) {
            out = v->AsBoolean();
        } else {
            out = static_cast<T>(v->bits);
        }
    }

    void Date(std::size_t i, engine::DateTime& out) {
        std::uint64_t raw = 0;
        if (!Find(i)) return;
        Primitive(i, PrimitiveType::DateTime, raw);
        if (!error_) out = engine::DateTime::FromBinaryRaw(raw);
    }

    // An enumeration value: an object of its enumeration class with an Int32 `value__`, or,
    // as some writers put it, the bare Int32.
    template <class E>
    void Enum(std::size_t i, E& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        if (v->is(PrimitiveType::Int32)) {
            out = static_cast<E>(v->AsInt32());
            return;
        }
        const nrbf::Object* e = Target(i, *v);
        if (!e) return;
        if (e->kind != nrbf::ObjectKind::Class || e->count != 1 || !g_.Values(*e)[0].is(PrimitiveType::Int32) ||
            g_.ClassOf(*e).memberNames[0] != kEnumValue) {
            return Fail(i, "is not an enumeration value");
        }
        out = static_cast<E>(g_.Values(*e)[0].AsInt32());
    }

    // A one-dimensional array of bare primitives; a null array reads as empty.
    template <class T>
    void Array(std::size_t i, PrimitiveType type, std::vector<T>& out) {
        const Value* v = Find(i);
        if (!v || error_) return;
        if (v->isNull()) {
            out.clear();
            return;
        }
        const nrbf::Object* a = Target(i, *v);
        if (!a) return;
        if (!a->hasBareElements() || a->primitive != type) return FailType(i, "is not an array of ", type);
        const auto elements = g_.Values(*a);
        if constexpr (std::is_same_v<T, bool>) {
            // Bits are slow to set one by one; most flags are false.
            out.assign(elements.size(), false);
            for (std::size_t k = 0; k < elements.size(); ++k) {
                if (elements[k].bits != 0) out[k] = true;
            }
        } else {
            out.resize(elements.size());
            for (std::size_t k = 0; k < elements.size(); ++k) {
                if constexpr (std::is_same_v<T, float>) {
                    out[k] = elements[k].AsSingle();
                } else {
                    out[k] = static_cast<T>(elements[k].bits);
                }
            }
        }
    }

    // The object a member refers to, checked against the objects being read around it.
    const nrbf::Object* Target(std::size_t i, const Value& v) {
        if (!v.isObject()) {
            Fail(i, "is not an object");
            return nullptr;
        }
        for (ObjectIndex open : path_) {
            if (open == v.object) {
                error_ = nrbf::Error{ErrorCode::Cycle, where_.text() + "." + std::string(members_[i].name) +
                                                           " refers to an object that contains it"};
                return nullptr;
            }
        }
        return &g_.objects[v.object];
    }

    [[gnu::noinline, gnu::cold]] void Fail(std::size_t i, const std::string& what) {
        if (!error_) error_ = Wrong(where_.text() + "." + std::string(members_[i].name) + " " + what);
    }
    [[gnu::noinline, gnu::cold]] void FailType(std::size_t i, const char* what, PrimitiveType type) {
        Fail(i, what + std::string(nrbf::PrimitiveTypeName(type)));
    }

private:
    const Graph& g_;
    std::span<const Value> values_;
    const std::vector<int>& map_;
    std::span<const StoredMember> members_;
    Where where_;
    std::vector<ObjectIndex>& path_;
    std::optional<nrbf::Error> error_;
};

// The class object an array element refers to; null elements give nullptr without error.
nrbf::Result<const nrbf::Object*> Element(const Graph& g, const Value& v, std::string_view cls,
                                          const std::vector<ObjectIndex>& path, Where where) {
    if (v.isNull()) return static_cast<const nrbf::Object*>(nullptr);
    if (!v.isObject()) return Wrong(where.text() + " is not an object");
    for (ObjectIndex open : path) {
        if (open == v.object) return nrbf::Error{ErrorCode::Cycle, where.text() + " is an object that contains it"};
    }
    const nrbf::Object& o = g.objects[v.object];
    if (o.kind != nrbf::ObjectKind::Class || g.ClassOf(o).name != cls) {
        return Wrong(where.text() + " is not a " + std::string(cls));
    }
    return &o;
}

// The array a member of class elements refers to; none when the member is null or missing.
nrbf::Result<std::optional<ObjectIndex>> ClassArray(ObjectReader& r, std::size_t i) {
    const Value* v = r.Find(i);
    if (!v || v->isNull()) return std::optional<ObjectIndex>{};
    const nrbf::Object* a = r.Target(i, *v);
    if (!a) return *r.error();
    if (a->kind != nrbf::ObjectKind::Array || a->hasBareElements()) {
        r.Fail(i, "is not an array of objects");
        return *r.error();
    }
    return std::optional<ObjectIndex>{v->object};
}

nrbf::Error Unexpected(const nrbf::Object& root, const Graph& g, std::string_view want) {
    std::string is = root.kind == nrbf::ObjectKind::Class ? "class " + g.ClassOf(root).name
                     : root.kind == nrbf::ObjectKind::Array ? std::string("an array")
                                                            : std::string("a string");
    return {ErrorCode::WrongRootType, "the file holds " + is + ", not a " + std::string(want)};
}

std::optional<nrbf::Error> ReadFloor(const Graph& g, const nrbf::Object& o, MemberMap& floors, Slot& s,
                                     Where where, std::vector<ObjectIndex>& path) {
    ObjectReader r(g, o, floors.For(o.info), SlotMembers(), where, path);
    r.Enum(0, s.type);
    r.Primitive(1, PrimitiveType::Int32, s.level);
    r.Array(2, PrimitiveType::Boolean, s.hasUnlockedElemenet);
    r.Primitive(3, PrimitiveType::Boolean, s.isUnlocked);
    r.Primitive(4, PrimitiveType::Single, s.valueOfSpeedUp);
    r.Primitive(5, PrimitiveType::Int32, s.numberOfBuilding);
    r.Enum(6, s.managerType);
    r.Primitive(7, PrimitiveType::Int32, s.bulkLevelUpIndex);
    r.Primitive(8, PrimitiveType::Single, s.currentCostValue);
    r.Primitive(9, PrimitiveType::Single, s.timeToProduceThisUnit);
    r.Primitive(10, PrimitiveType::Single, s.costReductionMultiplier);
    r.Primitive(11, PrimitiveType::Single, s.milestoneProfitMultiplier);
    r.Primitive(12, PrimitiveType::Single, s.upgradeProfitMultiplier);
    r.Primitive(13, PrimitiveType::Single, s.contractProfitMultiplier);
    r.Primitive(14, PrimitiveType::Single, s.adBoosterMultiplier);
    r.Primitive(15, PrimitiveType::Boolean, s.shouldShowCashPerSecond);
    r.Primitive(16, PrimitiveType::Boolean, s.isProducing);
    r.Primitive(17, PrimitiveType::Int32, s.numberOfLevelToUpgreadeBy);
    r.Primitive(18, PrimitiveType::Single, s.costToUpgreadeByXLevels);
    r.Array(19, PrimitiveType::Boolean, s.hasRechedMilestone);
    return r.error();
}

}  // namespace

nrbf::Result<std::unique_ptr<PlayerManager>> PlayerFromGraph(const Graph& g) {
    const nrbf::Object& root = g.objects[g.root];
    if (root.kind != nrbf::ObjectKind::Class || g.ClassOf(root).name != kPlayerManager) {
        return Unexpected(root, g, kPlayerManager);
    }
    auto p = std::make_unique<PlayerManager>(PlayerManager::Empty{});
    std::vector<ObjectIndex> path{g.root};
    MemberMap players(g, PlayerManagerMembers());
    ObjectReader r(g, root, players.For(root.info), PlayerManagerMembers(), Where{kPlayerManager}, path);
    r.Primitive(0, PrimitiveType::Single, p->cash);
    r.Primitive(1, PrimitiveType::Single, p->gold);
    r.Primitive(2, PrimitiveType::Int64, p->pointsToLeaderboard);
    r.Primitive(3, PrimitiveType::Int32, p->level);
    r.Array(5, PrimitiveType::Int32, p->slotsCounter);
    r.Array(6, PrimitiveType::Boolean, p->managerIsBought);
    r.Array(7, PrimitiveType::Single, p->managersCost);
    r.Array(8, PrimitiveType::Boolean, p->upgreadeIsBought);
    r.Array(9, PrimitiveType::Single, p->upgreadesCost);
    r.Array(10, PrimitiveType::Boolean, p->buildingMapIsBought);
    r.Array(11, PrimitiveType::Single, p->buildingMapCost);
    r.Date(13, p->dateLastPlayed);
    r.Enum(14, p->boosterType);
    r.Primitive(15, PrimitiveType::UInt64, p->lastBoosterStartDateTime);
    r.Primitive(16, PrimitiveType::UInt64, p->lastTimerStartUpdateForDailyReward);
    r.Primitive(17, PrimitiveType::Boolean, p->isBooster);
    r.Primitive(18, PrimitiveType::Boolean, p->isNotification);
    r.Primitive(19, PrimitiveType::Int32, p->extraCashBoosterCounter);
    r.Primitive(20, PrimitiveType::Single, p->maxTimeOfflineEarning);
    r.Primitive(21, PrimitiveType::Single, p->contractPrice);
    r.Primitive(22, PrimitiveType::Single, p->XP);
    if (r.error()) return *r.error();

    // The floors, each read as a default floor filled member by member; a null one stays
    // a default floor of its own index.
    auto floorArray = ClassArray(r, 4);
    if (!floorArray) return floorArray.error();
    if (*floorArray) {
        path.push_back(**floorArray);
        const auto floors = g.Values(**floorArray);
        MemberMap floorMap(g, SlotMembers());
        p->slots.resize(floors.size());
        for (std::size_t i = 0; i < floors.size(); ++i) {
            const Where where{"slots", static_cast<std::ptrdiff_t>(i)};
            auto floor = Element(g, floors[i], kSlot, path, where);
            if (!floor) return floor.error();
            Slot& s = p->slots[i];
            s.type = static_cast<Slot::Type>(i);
            if (!*floor) continue;
            path.push_back(floors[i].object);
            if (auto error = ReadFloor(g, **floor, floorMap, s, where, path)) return *error;
            path.pop_back();
        }
        path.pop_back();
    }

    auto renovationArray = ClassArray(r, 12);
    if (!renovationArray) return renovationArray.error();
    const auto renovations = *renovationArray ? g.Values(**renovationArray) : std::span<const Value>{};
    if (*renovationArray) path.push_back(**renovationArray);
    MemberMap renovationMap(g, BuyButtonParamsToUnlockMembers());
    p->buyButtonParamsToUnlock.resize(renovations.size());
    for (std::size_t i = 0; i < renovations.size(); ++i) {
        const Where where{"buyButtonParamsToUnlock", static_cast<std::ptrdiff_t>(i)};
        auto element = Element(g, renovations[i], kBuyButtonParamsToUnlock, path, where);
        if (!element) return element.error();
        if (!*element) continue;
        auto& b = p->buyButtonParamsToUnlock[i];
        ObjectReader e(g, **element, renovationMap.For((*element)->info), BuyButtonParamsToUnlockMembers(), where, path);
        e.Primitive(0, PrimitiveType::UInt64, b.unlockSlotStartDateTime);
        e.Primitive(1, PrimitiveType::Boolean, b.unlockingIsActive);
        if (e.error()) return *e.error();
    }
    return p;
}

nrbf::Result<std::unique_ptr<SettingsGame>> SettingsFromGraph(const Graph& g) {
    const nrbf::Object& root = g.objects[g.root];
    if (root.kind != nrbf::ObjectKind::Class || g.ClassOf(root).name != kSettingsGame) {
        return Unexpected(root, g, kSettingsGame);
    }
    auto s = std::make_unique<SettingsGame>();
    std::vector<ObjectIndex> path{g.root};
    MemberMap map(g, SettingsGameMembers());
    ObjectReader r(g, root, map.For(root.info), SettingsGameMembers(), Where{kSettingsGame}, path);
    r.Primitive(0, PrimitiveType::Boolean, s->isFirstTimeStatus);
    r.Primitive(1, PrimitiveType::Int32, s->localizedLanguage);
    r.Primitive(2, PrimitiveType::Boolean, s->isSound);
    if (r.error()) return *r.error();
    return s;
}

nrbf::Result<std::unique_ptr<PlayerManager>> DecodePlayer(std::span<const std::uint8_t> bytes) {
    auto graph = nrbf::Read(bytes, {KnownClasses()});
    if (!graph) return graph.error();
    return PlayerFromGraph(*graph);
}

nrbf::Result<std::unique_ptr<SettingsGame>> DecodeSettings(std::span<const std::uint8_t> bytes) {
    auto graph = nrbf::Read(bytes, {KnownClasses()});
    if (!graph) return graph.error();
    return SettingsFromGraph(*graph);
}

}  // namespace save
