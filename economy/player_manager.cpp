// The player record: creation and resets, money, income totals, the contract and saving.
#include "economy/player_manager.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <limits>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_store.h"
#include "economy/screen_hooks.h"
#include "platform/bit_cast.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace {

// a + b, held at the limits of T instead of overflowing (a stored counter may sit at one).
template <class T>
T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was crossed: INT_MAX + 1 gives INT_MAX, INT_MIN + (−1) gives INT_MIN.
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace

std::unique_ptr<PlayerManager> PlayerManager::_instance;

PlayerManager* PlayerManager::instance() {
    // A stored record is only read against a catalogue it can be fitted to; without one (a
    // refused catalogue) there is no record, and nothing saves one.
    if (!_instance && GameData::instance && PlayerStore::current().Unavailable().empty()) {
        _instance = PlayerStore::current().Load();
    }
    return _instance.get();
}

void PlayerManager::Create() {
    if (PlayerStore::current().Exists()) return;
    // The constructor ends by saving, and it does so through its own reference: _instance takes
    // the new record only after that save returns.
    _instance = std::make_unique<PlayerManager>();
}

void PlayerManager::SetInstance(std::unique_ptr<PlayerManager> record) { _instance = std::move(record); }

PlayerManager::PlayerManager() {
    assert(GameData::instance && "A new player record copies the catalogue: create the GameData holder first");
    const GameData& catalogue = *GameData::instance;
    isNotification = true;
    maxTimeOfflineEarning = 3600;

    const auto floors = static_cast<std::size_t>(catalogue.numberOfSlots());
    // Reserving first means no floor is moved while the list fills.
    slots.reserve(floors);
    for (std::size_t i = 0; i < floors; ++i) slots.emplace_back(catalogue.slots[i].type);
    slotsCounter.assign(floors, 0);
    buyButtonParamsToUnlock.assign(floors, BuyButtonParamsToUnlock{});

    for (const ManagerData& m : catalogue.managers) managersCost.push_back(m.cost);
    for (const UpgreadeData& u : catalogue.upgreades) upgreadesCost.push_back(u.cost);
    for (const BuildingMapData& b : catalogue.buildingMapData) {
        buildingMapCost.push_back(b.cost);
        // Buildings marked active in the catalogue start out owned. Neither Reset() nor
        // ResetContract() touches this list, so bought buildings outlast both.
        buildingMapIsBought.push_back(b.isActive);
    }
    // Must come last: Reset() sizes the manager and upgrade flags and then saves, so every other
    // list has to be filled by now.
    Reset();
}

// Puts the currencies, the booster type and the manager and upgrade flags back to their starting
// values. Floors, unit counters, XP and buildings are left as they are.
void PlayerManager::Reset() {
    const GameData& catalogue = *GameData::instance;
    pointsToLeaderboard = 0;
    extraCashBoosterCounter = 3;
    boosterType = BoosterType::none;
    isNotification = true;
    cash = 0;
    gold = 50;
    // The level climbs on a reset instead of returning to zero; a new record goes from 0 to 1
    // here.
    level = SaturatingAdd(level, 1);
    managerIsBought.assign(static_cast<std::size_t>(catalogue.numberOfManagers()), false);
    upgreadeIsBought.assign(static_cast<std::size_t>(catalogue.numberOfUpgreades()), false);
    dateLastPlayed = engine::DateTime{};
    Save();
}

// Unlike Reset(), this clears XP and keeps gold, the leaderboard points and the extra-cash
// counter. The floors are not handled here; Contract() resets them first.
void PlayerManager::ResetContract() {
    const GameData& catalogue = *GameData::instance;
    cash = 0;
    XP = 0;
    boosterType = BoosterType::none;
    level = SaturatingAdd(level, 1);
    managerIsBought.assign(static_cast<std::size_t>(catalogue.numberOfManagers()), false);
    upgreadeIsBought.assign(static_cast<std::size_t>(catalogue.numberOfUpgreades()), false);
    dateLastPlayed = engine::DateTime{};
    Save();
}

void PlayerManager::ReloadData() {
    MendClockAhead();
    const GameData* catalogue = GameData::instance;
    if (catalogue == nullptr) return;
    // A record stored with a longer list than the catalogue now has keeps its extra prices.
    auto copy = [](std::vector<float>& prices, auto& records) {
        const std::size_t n = std::min(prices.size(), records.size());
        for (std::size_t i = 0; i < n; ++i) prices[i] = records[i].cost;
    };
    copy(managersCost, catalogue->managers);
    copy(upgreadesCost, catalogue->upgreades);
    copy(buildingMapCost, catalogue->buildingMapData);
}

// --- Money --------------------------------------------------------------------------------

void PlayerManager::IncrementCashBy(float amount) {
    // Cash stops at the largest float: an infinite total could not be stored and read back.
    cash = std::min(cash + amount, std::numeric_limits<float>::max());
    ScreenHooks::current().PlayTopCashAnim();
}

void PlayerManager::DecrementCashBy(float amount) {
    cash -= amount;
    // Counts one point per call, whatever the amount, while XP follows the money: spending 2.5e9
    // adds 2.5 XP.
    pointsToLeaderboard = SaturatingAdd<std::int64_t>(pointsToLeaderboard, 1);
    XP += amount / 1e9f;
}

// --- Purchases ----------------------------------------------------------------------------

void PlayerManager::HireManager(int managerIndex) {
    BoughtManager(managerIndex);
    PutManagerToWork(GameData::instance->GetDataForManager(managerIndex));
}

void PlayerManager::PutManagerToWork(const ManagerData& manager) {
    Slot& floor = GetSlot(static_cast<int>(manager.slot));
    // A cost-cutting manager only changes the floor's settings. The other kind goes through
    // AssignManager, which also starts the production loop if the floor is open.
    if (manager.type == ManagerData::ManagerType::ReduceCost) {
        floor.managerType = Slot::ManagerType::ReduceCost;
        floor.SetCostReductionMultiplier(manager.costReductionMultiplier);
    } else {
        floor.AssignManager(Slot::ManagerType::AutoRun);
    }
    // Only ever switches the display on, so a manager without the flag does not undo what another
    // one enabled.
    if (manager.showCashPerSecond) floor.SetShouldShowCashPerSecond(true);
}

void PlayerManager::BuyUpgreade(int upgreadeIndex) {
    BoughtUpgreade(upgreadeIndex);
    PutUpgreadeToWork(GameData::instance->GetDataForUpgreade(upgreadeIndex));
}

void PlayerManager::PutUpgreadeToWork(const UpgreadeData& upgreade) {
    GetSlot(static_cast<int>(upgreade.slot)).UpdateUpgreadeProfitMultiplier(upgreade.profitMultiplier);
}

bool PlayerManager::BuyBuildingMap(int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. Both lists are checked because a loaded record may hold them at different lengths.
    if (index < 0 || static_cast<std::size_t>(index) >= buildingMapIsBought.size() ||
        static_cast<std::size_t>(index) >= buildingMapCost.size())
        return false;
    // Written as !(cash >= price) so that a NaN on either side refuses the purchase. Cash equal to
    // the price is enough.
    if (buildingMapIsBought[static_cast<std::size_t>(index)] || !(cash >= GetBuildingMapCost(index))) return false;
    DecrementCashBy(GetBuildingMapCost(index));
    BoughtBuildingMap(index);
    return true;
}

void PlayerManager::IncrementSlotsCounter(int index, int amount) {
    auto& counter = slotsCounter[static_cast<std::size_t>(index)];
    counter = SaturatingAdd<std::int32_t>(counter, amount);
}

void PlayerManager::DecrementSlotsCounter(int index, int amount) {
    auto& counter = slotsCounter[static_cast<std::size_t>(index)];
    // -INT_MIN itself overflows: subtract in two steps.
    if (amount == std::numeric_limits<int>::min()) {
        // Adds INT_MAX and then 1, which together make 2^31: a counter of −5 becomes 2147483642,
        // then 2147483643.
        counter = SaturatingAdd<std::int32_t>(SaturatingAdd<std::int32_t>(counter, std::numeric_limits<int>::max()), 1);
        return;
    }
    counter = SaturatingAdd<std::int32_t>(counter, -amount);
}

// --- Totals and the contract ----------------------------------------------------------------

float PlayerManager::totalCashPerSecond() const {
    float total = 0;
    // Floor i is paired with manager flag i, up to the shorter list, so this relies on the manager
    // records starting in floor order.
    const std::size_t n = std::min(slots.size(), managerIsBought.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Floors without their manager produce only when tapped.
        if (slots[i].isUnlocked && managerIsBought[i]) total += slots[i].profit() / slots[i].timeToProduce();
    }
    return total;
}

float PlayerManager::DetermineEarningSinceLastPlay() const {
    // A clock that reads earlier than the last play counts as no time away.
    const auto away = std::max(0.0f, static_cast<float>(engine::DateTime::UtcNow().SecondsSince(dateLastPlayed)));
    engine::Log::Info("In determine");
    const float counted = maxTimeOfflineEarning <= away ? maxTimeOfflineEarning : away;
    return (totalCashPerSecond() * counted) * 0.1f;
}

float PlayerManager::owedOfflineEarning() const {
    if (lastTimerStartUpdateForDailyReward > 0xFFFF'FFFFu) return 0;
    const auto amount = engine::BitCast<float>(static_cast<std::uint32_t>(lastTimerStartUpdateForDailyReward));
    return std::isfinite(amount) && amount > 0 ? amount : 0.0f;
}

void PlayerManager::OweOfflineEarning(float amount) {
    if (!(amount > 0)) return;
    float total = owedOfflineEarning() + amount;
    if (!std::isfinite(total)) total = std::numeric_limits<float>::max();
    lastTimerStartUpdateForDailyReward = engine::BitCast<std::uint32_t>(total);
}

float PlayerManager::TakeOwedOfflineEarning() {
    const float owed = owedOfflineEarning();
    lastTimerStartUpdateForDailyReward = 0;
    return owed;
}

bool PlayerManager::StoredContractRewardOwed() const { return level > 1 && dateLastPlayed.ticks == 0; }

void PlayerManager::ContractRewardTaken() {
    contractRewardOwed = false;
    dateLastPlayed = engine::DateTime::UtcNow();
}

float PlayerManager::ContractTargetFib(int contractLevel) {
    // Iterative, with the same float sums as F(n) = F(n−1) + F(n−2), F(1) = F(2) = 1.
    float previous = 1;
    float current = 1;
    // Levels up to 2 skip the loop and give 1; level 5 runs through 2, 3, 5. Once the sum is
    // infinite further steps cannot change it, so a huge level does not keep the loop running.
    for (int n = 3; n <= contractLevel && std::isfinite(current); ++n) {
        const float next = current + previous;
        previous = current;
        current = next;
    }
    return current;
}

bool PlayerManager::shouldConsiderContract() {
    const int next = level < INT_MAX ? level + 1 : level;
    // Refreshes the stored contractPrice on each call, whatever the answer. At level 4 the price
    // is F(5) = 5 times the constant, and the cash must exceed it, not just match it.
    contractPrice = ContractTargetFib(next) * Constant::CONTRACT_TARGET_CONST;
    return cash > contractPrice;
}

engine::Routine PlayerManager::Contract() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        slot.isProducing = false;  // a running cycle ends without pay
        slot.UpdateContractProfitMultiplier(Constant::percentageContractValue);
        slot.Reset();
        if (i < slotsCounter.size()) slotsCounter[i] = 0;
    }
    DecrementCashBy(cash);
    ResetContract();
    // While its reward waits the record keeps the reset's earliest date, the mark that a
    // restart offers the reward again.
    if (!contractRewardOwed) dateLastPlayed = engine::DateTime::UtcNow();
    ScreenHooks::current().OnUpdateUI();
    co_await engine::WaitForSeconds{1.0f};
}

void PlayerManager::AdBooster(bool status) {
    isBooster = status;
    // Sets the factor instead of multiplying it, so switching the booster on twice still gives
    // double profit.
    for (Slot& slot : slots) slot.adBoosterMultiplier = status ? 2.0f : 1.0f;
}

float PlayerManager::BoosterSecondsLeft() const {
    // An unsigned tick difference: a clock set back before the start gives a huge value and
    // ends the booster at once.
    const auto now = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
    // A tick is 100 ns, so 10000 make a millisecond: 50,000,000 ticks are 5000 ms. The division is
    // done on integers, before the float rounds.
    const float elapsedMs = static_cast<float>((now - lastBoosterStartDateTime) / 10000u);
    return (Constant::msToBoosterWait - elapsedMs) / 1000.0f;
}

float PlayerManager::CountExtraCash() const {
    const std::size_t count = slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The test for floor 0 keeps i − 1 from wrapping around to a huge index.
        if (!slots[i].isUnlocked) return i == 0 ? 0.0f : 2 * slots[i - 1].profit();
    }
    return count > 0 ? slots[count - 1].profit() : 0.0f;
}

// --- Saving and pausing -------------------------------------------------------------------

void PlayerManager::Save() const { PlayerStore::current().Save(*this); }

void PlayerManager::OnSaveToDisk() {
    // A contract's reward still owed keeps the earliest date, its mark in the save. Otherwise
    // the last-played time never moves back: a clock set back for a while and then right
    // again would pay the same time away twice.
    if (!contractRewardOwed) {
        const engine::DateTime now = engine::DateTime::UtcNow();
        if (!MendClockAhead() && now.ticks > dateLastPlayed.ticks) dateLastPlayed = now;
    }
    Save();
}

bool PlayerManager::MendClockAhead() {
    const engine::DateTime now = engine::DateTime::UtcNow();
    if (dateLastPlayed.SecondsSince(now) <= kClockFaultSeconds) return false;
    // Played more than a day in the future: the clock was wrong then (or is now). Waiting for
    // that day would hold back every return until it comes.
    engine::Log::Warning("The last play is stored as " + std::to_string(dateLastPlayed.SecondsSince(now) / 86400) +
                         " days ahead of the clock; taken as now");
    dateLastPlayed = now;
    return true;
}

void PlayerManager::SetGamePaused(bool gamePaused) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Resuming twice is harmless, since ManagerStartsWorking() stops a floor's old loop before
        // starting another.
        if (gamePaused) slots[i].ManagerStopWorking();
        else if (i < managerIsBought.size() && managerIsBought[i]) slots[i].ManagerStartsWorking();
    }
    // Runs on resuming too and moves dateLastPlayed to now, so read
    // DetermineEarningSinceLastPlay() before unpausing or the time away is lost.
    OnSaveToDisk();
}
