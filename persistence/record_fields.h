// The stored classes as field tables: for each class of the save files its name in the
// file and its members in file order, each with its name, the type it is written as and
// the member of our record that holds it. The graph writer and reader, the one-pass codec
// and the JSON form all walk these tables, so each member is described here and only here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "economy/booster_type.h"
#include "economy/flag_list.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "persistence/nrbf/format.h"
#include "persistence/save_classes.h"
#include "persistence/settings_game.h"
#include "platform/clock.h"

namespace save {

// What a member holds, which decides how it is written and read.
enum class FieldKind {
    Primitive,  // a bare value: a number, a flag, a date
    Array,      // a one-dimensional array of bare values
    Enum,       // an enumeration value: an object of its enumeration class, written in place
    Records,    // an array of stored records (the floors, the renovations)
};

template <FieldKind K, class Record, class T>
struct Field {
    static constexpr FieldKind kind = K;
    using Type = T;
    StoredMember stored;
    T Record::*member;
};

namespace field_detail {

// The member types that may hold each primitive.
template <class T>
constexpr bool Holds(nrbf::PrimitiveType p) {
    using P = nrbf::PrimitiveType;
    if constexpr (std::is_same_v<T, bool>) return p == P::Boolean;
    else if constexpr (std::is_same_v<T, float>) return p == P::Single;
    else if constexpr (std::is_same_v<T, std::int32_t>) return p == P::Int32;
    else if constexpr (std::is_same_v<T, std::int64_t>) return p == P::Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>) return p == P::UInt64;
    else if constexpr (std::is_same_v<T, engine::DateTime>) return p == P::DateTime;
    else return false;
}

}  // namespace field_detail

template <nrbf::PrimitiveType P, class R, class T>
constexpr auto Primitive(std::string_view name, T R::*member) {
    static_assert(field_detail::Holds<T>(P), "the member cannot hold the type it is stored as");
    return Field<FieldKind::Primitive, R, T>{{name, nrbf::BinaryType::Primitive, P}, member};
}

template <nrbf::PrimitiveType P, class R, class T>
constexpr auto Array(std::string_view name, std::vector<T> R::*member) {
    static_assert(field_detail::Holds<T>(P), "the elements cannot hold the type they are stored as");
    return Field<FieldKind::Array, R, std::vector<T>>{{name, nrbf::BinaryType::PrimitiveArray, P}, member};
}

// Flags are kept in a FlagList, an array of Boolean in the file.
template <nrbf::PrimitiveType P, class R>
constexpr auto Array(std::string_view name, FlagList R::*member) {
    static_assert(P == nrbf::PrimitiveType::Boolean, "flags are stored as Boolean");
    return Field<FieldKind::Array, R, FlagList>{{name, nrbf::BinaryType::PrimitiveArray, P}, member};
}

template <class R, class E>
constexpr auto Enum(std::string_view name, std::string_view enumClass, E R::*member) {
    static_assert(std::is_enum_v<E> && sizeof(E) == 4, "enumerations are stored as Int32");
    return Field<FieldKind::Enum, R, E>{{name, nrbf::BinaryType::Class, nrbf::PrimitiveType::Null, enumClass}, member};
}

// The name, table and form of each stored record class. Classes stored in arrays also
// give the array's class name and how an element starts out before it is read.
template <class Record>
struct StoredClass;

// An array of stored records, of the class StoredClass<T> describes.
template <class R, class T>
constexpr auto Records(std::string_view name, std::vector<T> R::*member) {
    return Field<FieldKind::Records, R, std::vector<T>>{
        {name, nrbf::BinaryType::Class, nrbf::PrimitiveType::Null, StoredClass<T>::arrayName}, member};
}

template <>
struct StoredClass<BuyButtonParamsToUnlock> {
    using enum nrbf::PrimitiveType;
    using R = BuyButtonParamsToUnlock;
    static constexpr std::string_view name = kBuyButtonParamsToUnlock;
    static constexpr std::string_view arrayName = "BuyButtonParamsToUnlock[]";
    static constexpr bool valueType = true;  // a struct: each element written in place
    static void Prepare(R&, std::size_t) {}
    static constexpr auto fields = std::tuple{
        Primitive<UInt64>("unlockSlotStartDateTime", &R::unlockSlotStartDateTime),
        Primitive<Boolean>("unlockingIsActive", &R::unlockingIsActive),
    };
};

template <>
struct StoredClass<Slot> {
    using enum nrbf::PrimitiveType;
    using R = Slot;
    static constexpr std::string_view name = kSlot;
    static constexpr std::string_view arrayName = "Slot[]";
    static constexpr bool valueType = false;
    // A floor the file leaves null is the default floor of its index.
    static void Prepare(R& floor, std::size_t index) { floor.type = static_cast<Slot::Type>(index); }
    static constexpr auto fields = std::tuple{
        Enum("type", kSlotType, &R::type),
        Primitive<Int32>("level", &R::level),
        Array<Boolean>("hasUnlockedElemenet", &R::hasUnlockedElemenet),
        Primitive<Boolean>("isUnlocked", &R::isUnlocked),
        Primitive<Single>("valueOfSpeedUp", &R::valueOfSpeedUp),
        Primitive<Int32>("numberOfBuilding", &R::numberOfBuilding),
        Enum("managerType", kSlotManagerType, &R::managerType),
        Primitive<Int32>("bulkLevelUpIndex", &R::bulkLevelUpIndex),
        Primitive<Single>("currentCostValue", &R::currentCostValue),
        Primitive<Single>("timeToProduceThisUnit", &R::timeToProduceThisUnit),
        Primitive<Single>("costReductionMultiplier", &R::costReductionMultiplier),
        Primitive<Single>("milestoneProfitMultiplier", &R::milestoneProfitMultiplier),
        Primitive<Single>("upgradeProfitMultiplier", &R::upgradeProfitMultiplier),
        Primitive<Single>("contractProfitMultiplier", &R::contractProfitMultiplier),
        Primitive<Single>("adBoosterMultiplier", &R::adBoosterMultiplier),
        Primitive<Boolean>("shouldShowCashPerSecond", &R::shouldShowCashPerSecond),
        Primitive<Boolean>("isProducing", &R::isProducing),
        Primitive<Int32>("numberOfLevelToUpgreadeBy", &R::numberOfLevelToUpgreadeBy),
        Primitive<Single>("costToUpgreadeByXLevels", &R::costToUpgreadeByXLevels),
        Array<Boolean>("hasRechedMilestone", &R::hasRechedMilestone),
    };
};

template <>
struct StoredClass<PlayerManager> {
    using enum nrbf::PrimitiveType;
    using R = PlayerManager;
    static constexpr std::string_view name = kPlayerManager;
    static constexpr bool valueType = false;
    static constexpr auto fields = std::tuple{
        Primitive<Single>("cash", &R::cash),
        Primitive<Single>("gold", &R::gold),
        Primitive<Int64>("pointsToLeaderboard", &R::pointsToLeaderboard),
        Primitive<Int32>("level", &R::level),
        Records("slots", &R::slots),
        Array<Int32>("slotsCounter", &R::slotsCounter),
        Array<Boolean>("managerIsBought", &R::managerIsBought),
        Array<Single>("managersCost", &R::managersCost),
        Array<Boolean>("upgreadeIsBought", &R::upgreadeIsBought),
        Array<Single>("upgreadesCost", &R::upgreadesCost),
        Array<Boolean>("buildingMapIsBought", &R::buildingMapIsBought),
        Array<Single>("buildingMapCost", &R::buildingMapCost),
        Records("buyButtonParamsToUnlock", &R::buyButtonParamsToUnlock),
        Primitive<DateTime>("dateLastPlayed", &R::dateLastPlayed),
        Enum("boosterType", kBoosterType, &R::boosterType),
        Primitive<UInt64>("lastBoosterStartDateTime", &R::lastBoosterStartDateTime),
        Primitive<UInt64>("lastTimerStartUpdateForDailyReward", &R::lastTimerStartUpdateForDailyReward),
        Primitive<Boolean>("isBooster", &R::isBooster),
        Primitive<Boolean>("isNotification", &R::isNotification),
        Primitive<Int32>("extraCashBoosterCounter", &R::extraCashBoosterCounter),
        Primitive<Single>("maxTimeOfflineEarning", &R::maxTimeOfflineEarning),
        Primitive<Single>("contractPrice", &R::contractPrice),
        Primitive<Single>("XP", &R::XP),
    };
};

template <>
struct StoredClass<SettingsGame> {
    using enum nrbf::PrimitiveType;
    using R = SettingsGame;
    static constexpr std::string_view name = kSettingsGame;
    static constexpr bool valueType = false;
    static constexpr auto fields = std::tuple{
        Primitive<Boolean>("isFirstTimeStatus", &R::isFirstTimeStatus),
        Primitive<Int32>("localizedLanguage", &R::localizedLanguage),
        Primitive<Boolean>("isSound", &R::isSound),
    };
};

// Every stored class, records and enumerations, in one fixed order: the writers number
// their class tables this way.
inline constexpr std::string_view kStoredClasses[] = {kPlayerManager, kSlot,           kBuyButtonParamsToUnlock,
                                                      kSettingsGame,  kSlotType,      kSlotManagerType,
                                                      kBoosterType};
inline constexpr std::size_t kStoredClassCount = std::size(kStoredClasses);

// The class's index in kStoredClasses; kStoredClassCount for a class not in it.
constexpr std::size_t StoredClassIndex(std::string_view name) {
    std::size_t i = 0;
    while (i < kStoredClassCount && kStoredClasses[i] != name) ++i;
    return i;
}

template <class Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(StoredClass<Record>::fields)>;

// Calls f(index, field) for each field of the record's class, in file order; the index is a
// std::integral_constant.
template <class Record, class F>
constexpr void ForEachField(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}, std::get<I>(StoredClass<Record>::fields)), ...);
    }(std::make_index_sequence<kFieldCount<Record>>{});
}

// The same, stopping at the first field for which f returns false; true when none did.
template <class Record, class F>
constexpr bool AllFields(F&& f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (f(std::integral_constant<std::size_t, I>{}, std::get<I>(StoredClass<Record>::fields)) && ...);
    }(std::make_index_sequence<kFieldCount<Record>>{});
}

// The members of the record's class as a plain list.
template <class Record>
inline constexpr auto kStoredMembers = std::apply(
    [](const auto&... f) { return std::array<StoredMember, sizeof...(f)>{f.stored...}; }, StoredClass<Record>::fields);

}  // namespace save
