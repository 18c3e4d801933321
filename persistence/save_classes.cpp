// Member lists of the stored classes, as their field tables give them.
#include "persistence/save_classes.h"

#include "persistence/record_fields.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

// Serves the member tables of the stored classes in two forms: spans in file order, asked for by
// class or by name, and one list of nrbf::KnownClass built from those same spans, holding the
// primitive members only. The three enumeration types share a single table of one Int32, so they
// differ only in name.
constexpr StoredMember kEnumMembers[] = {{kEnumValue, BinaryType::Primitive, PrimitiveType::Int32}};

nrbf::KnownClass Known(std::string_view name, std::span<const StoredMember> members) {
    nrbf::KnownClass k{std::string(name), {}};
    for (const auto& m : members) {
        // Members of another binary type are dropped, so the result can be shorter than the table
        // it came from.
        if (m.binaryType == BinaryType::Primitive) k.primitiveMembers.emplace_back(std::string(m.name), m.primitive);
    }
    return k;
}

}  // namespace

std::span<const StoredMember> PlayerManagerMembers() { return kStoredMembers<PlayerManager>; }
std::span<const StoredMember> SlotMembers() { return kStoredMembers<Slot>; }
std::span<const StoredMember> BuyButtonParamsToUnlockMembers() { return kStoredMembers<BuyButtonParamsToUnlock>; }
std::span<const StoredMember> SettingsGameMembers() { return kStoredMembers<SettingsGame>; }
std::span<const StoredMember> EnumMembers() { return kEnumMembers; }

std::span<const StoredMember> MembersOf(std::string_view className) {
    if (className == kPlayerManager) return PlayerManagerMembers();
    if (className == kSlot) return SlotMembers();
    if (className == kBuyButtonParamsToUnlock) return BuyButtonParamsToUnlockMembers();
    if (className == kSettingsGame) return SettingsGameMembers();
    // Names are compared whole, so "Slot+Type" is not caught by the "Slot" test above.
    if (className == kSlotType || className == kSlotManagerType || className == kBoosterType) return EnumMembers();
    return {};
}

std::span<const nrbf::KnownClass> KnownClasses() {
    // Built on the first call and kept, so the returned span stays valid between calls. A class
    // added to MembersOf needs its own entry here too, as nothing ties the two lists together.
    static const std::vector<nrbf::KnownClass> known = {
        Known(kPlayerManager, PlayerManagerMembers()),
        Known(kSlot, SlotMembers()),
        Known(kBuyButtonParamsToUnlock, BuyButtonParamsToUnlockMembers()),
        Known(kSettingsGame, SettingsGameMembers()),
        Known(kSlotType, kEnumMembers),
        Known(kSlotManagerType, kEnumMembers),
        Known(kBoosterType, kEnumMembers),
    };
    return known;
}

}  // namespace save
