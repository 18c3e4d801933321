// The records as text, line for line as the peer program's "dump" prints what it reads
// (tests/interop/SavePeer.cs, Dump): "slots[3].level=5", floats as their bits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "economy/player_manager.h"
#include "persistence/settings_game.h"
#include "platform/bit_cast.h"

namespace peer {

// Turns a player or settings record into plain text, one value a line, so that two readings can be
// compared as strings. Each Dump overload makes its own Lines, feeds it the members in a fixed
// order and returns the collected text. The caller builds paths such as "slots[3]" and passes them
// down; each call only appends, so call order is line order. A list is preceded by a length line,
// which keeps an empty one visible.
class Lines {
public:
    std::string text;

    // The root passes an empty path and gives ":class=PlayerManager"; an element gives
    // "slots[0]:class=Slot".
    void Class(const std::string& path, const char* name) { text += path + ":class=" + name + "\n"; }
    void Put(const std::string& path, const std::string& value) { text += path + "=" + value + "\n"; }
    // The explicit std::string is needed: a bare const char* converts to bool before it converts
    // to std::string, so this overload would call itself without end.
    void Put(const std::string& path, bool v) { Put(path, std::string(v ? "true" : "false")); }
    // Hex bits keep apart what decimal text may merge, such as NaN payloads; 1.0f prints as
    // "f:0x3f800000".
    void Put(const std::string& path, float v) {
        // The text takes 13 bytes: "f:0x", eight digits and the terminating zero.
        char bits[16];
        std::snprintf(bits, sizeof bits, "f:0x%08x", engine::BitCast<std::uint32_t>(v));
        Put(path, std::string(bits));
    }
    // Has its own name so that an integer never competes with the bool and float overloads of Put.
    template <class I>
    void Int(const std::string& path, I v) {
        Put(path, std::to_string(v));
    }
    template <class List>
    void Array(const std::string& path, const List& list) {
        using T = typename List::value_type;
        Int(path + ".length", list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            // Element access may return a proxy, as std::vector<bool> does; the cast makes it a
            // plain value, so the Put for T is chosen. Other element types are printed as
            // integers.
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float>) {
                Put(at, static_cast<T>(list[i]));
            } else {
                Int(at, list[i]);
            }
        }
    }
};

// The names are string literals matched by text with the peer's output, odd spellings included.
// Renaming a C++ field must leave its literal alone, and moving a line breaks the comparison too.
inline std::string Dump(const PlayerManager& p) {
    Lines o;
    o.Class("", "PlayerManager");
    o.Put("cash", p.cash);
    o.Put("gold", p.gold);
    o.Int("pointsToLeaderboard", p.pointsToLeaderboard);
    o.Int("level", p.level);
    o.Int("slots.length", p.slots.size());
    for (std::size_t i = 0; i < p.slots.size(); ++i) {
        const Slot& s = p.slots[i];
        const std::string at = "slots[" + std::to_string(i) + "]";
        o.Class(at, "Slot");
        o.Int(at + ".type", static_cast<int>(s.type));
        o.Int(at + ".level", s.level);
        o.Array(at + ".hasUnlockedElemenet", s.hasUnlockedElemenet);
        o.Put(at + ".isUnlocked", s.isUnlocked);
        o.Put(at + ".valueOfSpeedUp", s.valueOfSpeedUp);
        o.Int(at + ".numberOfBuilding", s.numberOfBuilding);
        o.Int(at + ".managerType", static_cast<int>(s.managerType));
        o.Int(at + ".bulkLevelUpIndex", s.bulkLevelUpIndex);
        o.Put(at + ".currentCostValue", s.currentCostValue);
        o.Put(at + ".timeToProduceThisUnit", s.timeToProduceThisUnit);
        o.Put(at + ".costReductionMultiplier", s.costReductionMultiplier);
        o.Put(at + ".milestoneProfitMultiplier", s.milestoneProfitMultiplier);
        o.Put(at + ".upgradeProfitMultiplier", s.upgradeProfitMultiplier);
        o.Put(at + ".contractProfitMultiplier", s.contractProfitMultiplier);
        o.Put(at + ".adBoosterMultiplier", s.adBoosterMultiplier);
        o.Put(at + ".shouldShowCashPerSecond", s.shouldShowCashPerSecond);
        o.Put(at + ".isProducing", s.isProducing);
        o.Int(at + ".numberOfLevelToUpgreadeBy", s.numberOfLevelToUpgreadeBy);
        o.Put(at + ".costToUpgreadeByXLevels", s.costToUpgreadeByXLevels);
        o.Array(at + ".hasRechedMilestone", s.hasRechedMilestone);
    }
    o.Array("slotsCounter", p.slotsCounter);
    o.Array("managerIsBought", p.managerIsBought);
    o.Array("managersCost", p.managersCost);
    o.Array("upgreadeIsBought", p.upgreadeIsBought);
    o.Array("upgreadesCost", p.upgreadesCost);
    o.Array("buildingMapIsBought", p.buildingMapIsBought);
    o.Array("buildingMapCost", p.buildingMapCost);
    // Looped by hand because the elements are records, which Array cannot print.
    o.Int("buyButtonParamsToUnlock.length", p.buyButtonParamsToUnlock.size());
    for (std::size_t i = 0; i < p.buyButtonParamsToUnlock.size(); ++i) {
        const std::string at = "buyButtonParamsToUnlock[" + std::to_string(i) + "]";
        o.Class(at, "BuyButtonParamsToUnlock");
        o.Int(at + ".unlockSlotStartDateTime", p.buyButtonParamsToUnlock[i].unlockSlotStartDateTime);
        o.Put(at + ".unlockingIsActive", p.buyButtonParamsToUnlock[i].unlockingIsActive);
    }
    // Ticks and kind are joined in one value, so a date with the right ticks but another kind
    // still shows up as a difference.
    o.Put("dateLastPlayed", "dt:" + std::to_string(p.dateLastPlayed.ticks) + ":" +
                                std::to_string(static_cast<int>(p.dateLastPlayed.kind)));
    o.Int("boosterType", static_cast<int>(p.boosterType));
    o.Int("lastBoosterStartDateTime", p.lastBoosterStartDateTime);
    o.Int("lastTimerStartUpdateForDailyReward", p.lastTimerStartUpdateForDailyReward);
    o.Put("isBooster", p.isBooster);
    o.Put("isNotification", p.isNotification);
    o.Int("extraCashBoosterCounter", p.extraCashBoosterCounter);
    o.Put("maxTimeOfflineEarning", p.maxTimeOfflineEarning);
    o.Put("contractPrice", p.contractPrice);
    o.Put("XP", p.XP);
    return o.text;
}

inline std::string Dump(const SettingsGame& s) {
    Lines o;
    o.Class("", "SettingsGame");
    o.Put("isFirstTimeStatus", s.isFirstTimeStatus);
    o.Int("localizedLanguage", s.localizedLanguage);
    o.Put("isSound", s.isSound);
    return o.text;
}

}  // namespace peer
