// The kind of reward of a rewarded advert, kept in the player record. The advert wrapper
// exposes it as OrvinADSManager::BoosterType.
#pragma once

#include <cstdint>

enum class BoosterType : std::int32_t {
    x2 = 0,
    extraCash = 1,
    doubleOfflineEarning = 2,
    randomBonus = 3,
    cutTimerToUnlockSlot = 4,
    none = 5,
};
