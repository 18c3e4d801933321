// The classes stored in the two save files: their names, and their members in file order
// with the type each is written as (the lists of the field tables in record_fields.h).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "persistence/nrbf/format.h"
#include "persistence/nrbf/reader.h"

namespace save {

// The game's code library, as the first record of every file names it.
inline constexpr std::string_view kLibraryName = "Storeys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

inline constexpr std::string_view kPlayerManager = "PlayerManager";
inline constexpr std::string_view kSlot = "Slot";
inline constexpr std::string_view kBuyButtonParamsToUnlock = "BuyButtonParamsToUnlock";
inline constexpr std::string_view kSettingsGame = "SettingsGame";
inline constexpr std::string_view kSlotType = "Slot+Type";
inline constexpr std::string_view kSlotManagerType = "Slot+ManagerType";
inline constexpr std::string_view kBoosterType = "OrvinADSManager+BoosterType";
// The one member of an enumeration value.
inline constexpr std::string_view kEnumValue = "value__";

struct StoredMember {
    std::string_view name;
    nrbf::BinaryType binaryType;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::Null;  // Primitive, PrimitiveArray
    std::string_view className = {};                            // Class: in the game's library
};

std::span<const StoredMember> PlayerManagerMembers();
std::span<const StoredMember> SlotMembers();
std::span<const StoredMember> BuyButtonParamsToUnlockMembers();
std::span<const StoredMember> SettingsGameMembers();
std::span<const StoredMember> EnumMembers();
// The members of any of the classes above, by name; none for another class.
std::span<const StoredMember> MembersOf(std::string_view className);

// The primitive members of every stored class, for files whose class records carry no
// member types.
std::span<const nrbf::KnownClass> KnownClasses();

}  // namespace save
