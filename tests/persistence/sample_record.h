// The sample player record that the platform serializer's peer program (tests/interop/
// SavePeer.cs, SamplePlayer) writes, built here value for value: every float is exact in
// single precision, so both sides hold the same bits.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "economy/player_manager.h"
#include "platform/bit_cast.h"

namespace sample {

// Builds a player record from formulas over the floor index, so a given floor count yields the
// same values on each run. Player sets the scalars, adds a slot per floor along with the lists
// that run parallel to the slots, then fills the lists of other lengths, and applies the variant
// last because it overwrites earlier values. Bits supplies floats that are chosen by their exact
// bit pattern.
inline float Bits(std::uint32_t bits) { return engine::BitCast<float>(bits); }

// variant "plain" or "fresh" (the two the game itself can write).
inline std::unique_ptr<PlayerManager> Player(int floors, std::string_view variant = "plain") {
    auto p = std::make_unique<PlayerManager>(PlayerManager::Empty{});
    p->cash = 1234567.5f;
    p->gold = 50.25f;
    // This is 2^53 + 1, the first positive integer a double cannot hold: a detour through double
    // would give 9007199254740992.
    p->pointsToLeaderboard = 9007199254740993LL;
    p->level = 7;
    // In order: -0, a NaN with a payload, +infinity, the smallest subnormal, the largest finite
    // float and pi. Floors take them in turn, so it needs six floors to cover them all.
    const std::uint32_t odd[] = {0x80000000u, 0x7FC0BEEFu, 0x7F800000u, 0x00000001u, 0x7F7FFFFFu, 0x40490FDBu};
    for (int i = 0; i < floors; ++i) {
        Slot& s = p->slots.emplace_back();
        s.type = static_cast<Slot::Type>(i);
        s.level = 1 + (i * 37) % 400;
        s.hasUnlockedElemenet.resize(static_cast<std::size_t>(i % 4 + 2));
        for (std::size_t j = 0; j < s.hasUnlockedElemenet.size(); ++j) {
            s.hasUnlockedElemenet.Set(j, (static_cast<std::size_t>(i) + j) % 3 == 0);
        }
        s.isUnlocked = i % 3 != 2;
        s.valueOfSpeedUp = 0.5f + static_cast<float>(i);
        s.numberOfBuilding = i / 10 + 1;
        s.managerType = static_cast<Slot::ManagerType>(i % 3);
        s.bulkLevelUpIndex = i % 4;
        s.currentCostValue = 1000.25f * static_cast<float>(i);
        s.timeToProduceThisUnit = i % 5 == 0 ? -1.0f : 0.75f * static_cast<float>(i + 1);
        s.costReductionMultiplier = 0.125f * static_cast<float>(i % 4);
        s.milestoneProfitMultiplier = static_cast<float>(1 + i % 6);
        s.upgradeProfitMultiplier = 1.5f * static_cast<float>(1 << (i % 5));
        s.contractProfitMultiplier = 1.44f;
        s.adBoosterMultiplier = i % 2 == 0 ? 1.0f : 2.0f;
        s.shouldShowCashPerSecond = i % 7 == 0;
        s.isProducing = i % 2 == 1;
        s.numberOfLevelToUpgreadeBy = i % 3 == 0 ? -1 : i;
        s.costToUpgreadeByXLevels = Bits(odd[i % 6]);
        s.hasRechedMilestone.resize(8);
        for (int j = 0; j < 8; ++j) s.hasRechedMilestone.Set(static_cast<std::size_t>(j), (i * j) % 5 == 1);
        // Floor 0 holds the lowest Int32, floor 1 holds 995 and floor 2 holds 3995. The product
        // fits an int up to i = 1465, which bounds the floor count.
        p->slotsCounter.push_back(i == 0 ? std::numeric_limits<std::int32_t>::min() : i * i * 1000 - 5);
        p->managerIsBought.push_back(i % 4 == 1);
        p->managersCost.push_back(10.0f * static_cast<float>(i + 1) + 0.5f);
        p->buyButtonParamsToUnlock.push_back(
            {637000000000000000ULL + static_cast<std::uint64_t>(i) * 10000000ULL, i % 5 == 3});
    }
    for (int i = 0; i < 2 * floors; ++i) {
        p->upgreadeIsBought.push_back(i % 3 == 0);
        p->upgreadesCost.push_back(250.5f * static_cast<float>(i + 1));
    }
    // One entry for each started group of ten floors: 3 or 10 floors give one, 11 give two.
    for (int b = 0; b < (floors + 9) / 10; ++b) {
        p->buildingMapIsBought.push_back(b == 0 || b % 3 == 1);
        p->buildingMapCost.push_back(1e6f * static_cast<float>(b));
    }
    p->dateLastPlayed = {638400000000000000LL, engine::DateTimeKind::Utc};
    p->boosterType = BoosterType::randomBonus;
    p->lastBoosterStartDateTime = std::numeric_limits<std::uint64_t>::max();
    p->lastTimerStartUpdateForDailyReward = 0;
    p->isBooster = true;
    p->isNotification = false;
    p->extraCashBoosterCounter = -2;
    p->maxTimeOfflineEarning = 7200.0f;
    p->contractPrice = 2e9f;
    p->XP = 0.001f;
    // Any other variant string leaves the plain record as built above.
    if (variant == "fresh") {
        p->dateLastPlayed = {};
        p->boosterType = BoosterType::none;
    }
    return p;
}

}  // namespace sample
