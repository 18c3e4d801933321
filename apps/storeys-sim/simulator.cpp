// The simulation: the player's choices, and the time between them.
#include "simulator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "economy/tasks_manager.h"
#include "flow/random_bonus.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "popups/after_contract_popup.h"
#include "popups/map_popup.h"
#include "popups/repair_finish_popup.h"
#include "services/daily_reward.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kWallSeconds = 600;
constexpr double kFrame = 1.0 / 60;  // a floor finishes at most one cycle a frame
constexpr long kMostSteps = 40'000'000;
// Gold is kept for renovations of more than five minutes; what is above this reserve buys
// extra cash.
constexpr double kGoldFinishFrom = 300;
constexpr float kGoldReserve = 100;
constexpr int kExtraCashGold = 30;
// The contract's estimate is looked at again after this much play, and measures the
// income's growth over the last hour.
constexpr double kEstimateEvery = 60;
constexpr double kGrowthWindow = 3600;
// A cost-cutting manager is weighed against the next this-many levels of its floor.
constexpr int kCutterLevels = 25;

// Stands in for a floor's buy row: the floor's task list reads the floor and its price
// from the row on its object.
class SimBuyRow : public engine::Component, public TasksManager::BuyRow {
public:
    SimBuyRow(int index, float cost) : index_(index), cost_(cost) {}
    std::int32_t floorIndexForTasks() const override { return index_; }
    float floorCostForTasks() const override { return cost_; }

private:
    int index_;
    float cost_;
};

// The game's own task list of every floor but the first.
std::vector<std::vector<TaskToBildFloor>> MakeTaskLists(PlayerManager& player) {
    std::vector<std::vector<TaskToBildFloor>> lists(player.slots.size());
    for (std::size_t i = 1; i < lists.size(); ++i) {
        // The row must carry its SimBuyRow before GenerateTasks runs, since the list is built from
        // that row's floor and price. The tasks are copied out before the row is destroyed. Entry
        // 0 stays empty, so the first floor has no tasks to meet.
        engine::Object* row = engine::Object::Create("SimBuyRow" + std::to_string(i));
        row->AddComponent<SimBuyRow>(static_cast<int>(i), player.GetSlot(static_cast<int>(i)).costToUnlock());
        auto* tasks = row->AddComponent<TasksManager>();
        tasks->GenerateTasks(static_cast<std::int32_t>(i));
        lists[i] = tasks->tasks;
        row->Destroy();
    }
    return lists;
}

// The English names of the floors, as the floor rows show them.
std::map<std::string, std::string> EnglishNames() {
    std::map<std::string, std::string> names;
    const auto path = engine::Paths::ContentDirectory() / "lang" / "en.json";
    std::ifstream in(path);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) return names;
    for (const auto& item : doc["items"]) {
        if (item.is_object() && item.contains("key") && item.contains("value") && item["key"].is_string() &&
            item["value"].is_string())
            names[item["key"].get<std::string>()] = item["value"].get<std::string>();
    }
    return names;
}

}  // namespace

// --- The headless game ----------------------------------------------------------------------

SimWorld::SimWorld(const Catalogue& catalogue) {
    engine::Object::Create("GameData")->AddComponent<GameData>(catalogue);
    engine::Object::Create("MS")->AddComponent<MS>();
    PlayerManager::Create();
}

// Clears the global player record so that the next SimWorld starts with its own.
SimWorld::~SimWorld() { PlayerManager::SetInstance(nullptr); }

// --- Set-up and the two strategies -------------------------------------------------------------

Simulator::Simulator(SimWorld& world, SimOptions options)
    : world_(world), p_(world.player()), options_(options), random_(options.seed) {
    unitFractions_.assign(p_.slots.size(), 0);
    tasks_ = MakeTaskLists(p_);
    names_ = EnglishNames();
    end_ = std::max(0.0, options_.hours * 3600);
    // The drone: a crossing of the game's average length, then its pause off screen.
    const RandomBonus drone;
    bonusEvery_ = (drone.minCrossingSeconds + drone.maxCrossingSeconds) / 2 + drone.pauseSeconds;
}

void Simulator::Run() {
    Sample(true);
    if (options_.strategy == SimOptions::Strategy::Greedy) {
        playing_ = true;
        ClaimDailyReward();
        Play(end_);
    } else {
        while (now_ < end_) {
            Visit(std::min(end_, now_ + options_.sessionMinutes * 60));
            if (now_ >= end_) break;
            // Back some time later: the pause varies by a fifth either way.
            const double jitter = 0.8 + 0.4 * std::generate_canonical<double, 32>(random_);
            const double away = std::min(end_ - now_, std::max(60.0, options_.checkEveryHours * 3600 * jitter));
            world_.clock().Advance(away);
            now_ += away;
        }
    }
    Sample(true);
    playing_ = false;
}

void Simulator::Visit(double until) {
    // The booster timer's first frame ends a booster whose time is up before the welcome
    // popup counts the earnings.
    if (p_.isBooster && p_.BoosterSecondsLeft() <= 0) p_.AdBooster(false);
    FinishRenovation();
    playing_ = true;
    CollectOfflineEarnings();
    ClaimDailyReward();
    Sample(true);
    lastPurchase_ = now_;
    Play(until);
    playing_ = false;
    p_.OnSaveToDisk();
    Sample(true);
}

void Simulator::Play(double until) {
    while (now_ < until && result_.steps < kMostSteps) {
        Step(until);
        ++result_.steps;
    }
    // Logs a wait still open when a visit ends. Waits cut off by the end of the whole run are left
    // out, which is why until must lie before end_. With the default visit of 300 seconds no wait
    // can exceed the 600 second limit.
    if (playing_ && now_ - lastPurchase_ > kWallSeconds && until < end_) {
        result_.walls.push_back({lastPurchase_, now_ - lastPurchase_});
    }
}

// One decision: a purchase, a contract, a break, or the wait until the next thing happens.
bool Simulator::Step(double until) {
    if (p_.isBooster && p_.BoosterSecondsLeft() <= 0) p_.AdBooster(false);
    FinishRenovation();
    if (options_.strategy == SimOptions::Strategy::Greedy) ClaimDailyReward();
    auto bought = [this] {
        if (now_ - lastPurchase_ > kWallSeconds) result_.walls.push_back({lastPurchase_, now_ - lastPurchase_});
        lastPurchase_ = now_;
    };
    const bool watching = now_ < advertEnds_;

    // Breaks: a long renovation first, then the double-profit booster.
    if (playing_ && !watching && renovating_ >= 0 && !finishedEarly_) {
        const double left = renovationEnds_ - now_;
        if (options_.boosters && left > 2 * options_.advertSeconds && AdvertAllowed()) {
            FinishRenovationWithAdvert();
            return true;
        }
        if (options_.gold && left > kGoldFinishFrom && FinishRenovationWithGold()) {
            FinishRenovation();
            bought();
            return true;
        }
    }
    if (options_.boosters && playing_ && !watching && !BoosterRunning() && AdvertAllowed()) {
        WatchAdvert();
        p_.AdBooster(true);
        p_.lastBoosterStartDateTime = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
        return true;
    }
    if (options_.randomBonus && playing_ && !watching && now_ >= nextBonus_) {
        TapRandomBonus(static_cast<int>(random_() % 10));
        nextBonus_ = now_ + bonusEvery_;
    }

    const int next = NextFloor();
    const bool floorOnOffer = next >= 0 && renovating_ < 0 && FloorReachable(next) && TasksMet(next);
    if (floorOnOffer && p_.cash >= p_.GetSlot(next).costToUnlock()) {
        StartRenovation(next);
        bought();
        return true;
    }
    const int building = NextBuilding();
    if (building >= 0 && p_.BuyBuildingMap(building)) {
        Record(SimEvent::Kind::Building, building, "building " + std::to_string(building + 1) + " bought");
        bought();
        return true;
    }

    // The cash the player saves towards: the next floor, the next building, the contract.
    double goal = 0;
    if (floorOnOffer) goal = p_.GetSlot(next).costToUnlock();
    else if (building >= 0) goal = p_.GetBuildingMapCost(building);

    tapFactor_ = 0.8 + 0.4 * std::generate_canonical<double, 32>(random_);
    const double income = Income();
    const bool canSign = p_.shouldConsiderContract();
    if (canSign && !targetNoted_) {
        targetNoted_ = true;
        Record(SimEvent::Kind::Target, contracts_ + 1, "cash target of contract " + std::to_string(contracts_ + 1) + " reached");
    }
    if (playing_ && WantsContract()) {
        if (canSign) {
            SignContract();
            bought();
            return true;
        }
        if (options_.signing == SimOptions::Signing::Payback && std::isfinite(p_.contractPrice))
            goal = std::max(goal, static_cast<double>(p_.contractPrice) * (1 + 1e-6));
    }
    double nextPrice = kNever;
    const auto choice = Best(next, p_.cash, nextPrice);
    bool saving = false;
    if (choice && choice->cost <= p_.cash) {
        // Save when the goal comes sooner than the purchase would pay itself back.
        const double wait = income > 0 ? (goal - p_.cash) / income : kNever;
        saving = !choice->asked && goal > p_.cash && choice->cost / choice->gain > wait;
        if (!saving) {
            Buy(*choice);
            bought();
            return true;
        }
    }

    // Everything the player can reach is bought: the end of the game, not a wall.
    if (!choice && nextPrice == kNever && !floorOnOffer && building < 0 && renovating_ < 0 &&
        (next < 0 || !FloorReachable(next))) {
        if (result_.allBoughtAt < 0) result_.allBoughtAt = now_;
        lastPurchase_ = now_;
    }
    // Wait for the next event; a long wait for cash spends an extra-cash payout first.
    double cashWanted = goal > p_.cash ? goal : kNever;
    if (!saving) cashWanted = std::min({cashWanted, nextPrice, choice ? choice->cost : kNever});
    const double cashWait = income > 0 && cashWanted < kNever ? (cashWanted - p_.cash) / income : kNever;
    if (playing_ && cashWanted < kNever && cashWait > 60) {
        if (p_.extraCashBoosterCounter > 0 && p_.CountExtraCash() > 0) {
            UseExtraCash();
            return true;
        }
        if (options_.gold && BuyExtraCashWithGold()) return true;
    }
    // The next moment something happens; a moment already past is none.
    double dt = until - now_;
    auto soon = [&dt](double wait) {
        if (wait > 1e-9) dt = std::min(dt, wait);
    };
    if (cashWait < kNever) soon(cashWait * (1 + 1e-6) + 1e-3);
    if (renovating_ >= 0) soon((finishedEarly_ ? advertEnds_ : renovationEnds_) - now_);
    if (next >= 0 && renovating_ < 0 && FloorReachable(next)) soon(TaskWait(next));
    if (playing_) {
        if (watching) soon(advertEnds_ - now_);
        if (p_.isBooster) soon(static_cast<double>(p_.BoosterSecondsLeft()) + 1e-3);
        if (options_.boosters && !BoosterRunning()) soon(lastAdvert_ + options_.advertGapMinutes * 60 - now_);
        if (options_.randomBonus && !watching) soon(nextBonus_ - now_);
        if (options_.signing == SimOptions::Signing::Payback && canSign) soon(wantsCheckedAt_ + kEstimateEvery - now_);
    }
    Advance(std::max(dt, 1e-3));
    return false;
}

void Simulator::Advance(double seconds) {
    const double income = Income();
    p_.IncrementCashBy(static_cast<float>(income * seconds));
    result_.playedEarned += income * seconds;
    earned_ += income * seconds;
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        double& units = unitFractions_[i];
        units += FloorCycles(static_cast<int>(i)) * seconds;
        const double whole = std::floor(std::min(units, 1e9));
        if (whole >= 1) {
            p_.IncrementSlotsCounter(static_cast<int>(i), static_cast<int>(whole));
            units -= whole;
        }
    }
    world_.clock().Advance(seconds);
    now_ += seconds;
    Sample(false);
}

// --- Income --------------------------------------------------------------------------------------

double Simulator::TappedRate(const Slot& s) const {
    if (!playing_ || options_.tapsPerSecond <= 0 || now_ < advertEnds_) return 0;
    // Every tap goes to one floor: one starts a cycle, the rest cut the running one by the
    // floor's speed-up.
    const double taps = options_.tapsPerSecond * tapFactor_;
    const double cycle = 1 / taps + s.timeToProduce() / (1 + s.valueOfSpeedUp * taps);
    return 1 / std::max(cycle, kFrame);
}

int Simulator::TappedFloor() const {
    if (!playing_ || options_.tapsPerSecond <= 0) return -1;
    // A task of the next floor that counts units of a floor without its manager.
    const int next = NextFloor();
    if (next >= 0 && renovating_ < 0 && FloorReachable(next)) {
        for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(next)]) {
            if (t.Type != TaskType::FLOOR_ENTITY_COLLECTION || t.IndexOfFloor < 0) continue;
            const int f = t.IndexOfFloor;
            if (TasksManager::UnitsOfFloor(f) < t.ValueToCollect && p_.slots[static_cast<std::size_t>(f)].isUnlocked &&
                !p_.HasBoughtManager(f))
                return f;
        }
    }
    int best = -1;
    double bestRate = 0;
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        const Slot& s = p_.slots[i];
        if (!s.isUnlocked || p_.HasBoughtManager(static_cast<int>(i))) continue;
        const double rate = static_cast<double>(s.profit()) * TappedRate(s);
        if (rate > bestRate) best = static_cast<int>(i), bestRate = rate;
    }
    return best;
}

double Simulator::FloorCycles(int floor) const {
    const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
    if (!s.isUnlocked) return 0;
    if (p_.HasBoughtManager(floor)) return 1 / static_cast<double>(s.timeToProduce());
    return floor == TappedFloor() ? TappedRate(s) : 0;
}

double Simulator::Income() const {
    // The floors with their manager, summed as the game sums them, and the tapped floor.
    float managed = 0;
    const std::size_t n = std::min(p_.slots.size(), p_.managerIsBought.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Slot& s = p_.slots[i];
        if (s.isUnlocked && p_.managerIsBought[i]) managed += s.profit() / s.timeToProduce();
    }
    const int tapped = TappedFloor();
    const double taps = tapped >= 0 ? static_cast<double>(p_.slots[static_cast<std::size_t>(tapped)].profit()) *
                                          TappedRate(p_.slots[static_cast<std::size_t>(tapped)])
                                    : 0;
    return static_cast<double>(managed) + taps;
}

bool Simulator::BoosterRunning() const { return p_.isBooster && p_.BoosterSecondsLeft() > 0; }

double Simulator::BaseIncome() const { return Income() / (p_.isBooster ? 2 : 1); }

// --- Progress ------------------------------------------------------------------------------------

int Simulator::NextFloor() const {
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        if (!p_.slots[i].isUnlocked) return static_cast<int>(i);
    }
    return -1;
}

bool Simulator::FloorReachable(int floor) const {
    // The floors of the buildings past the playable ones are covered on screen.
    const int building = floor / 10;
    return building < MapPopup::kLastPlayableBuilding && building < static_cast<int>(p_.buildingMapIsBought.size()) &&
           p_.HasBoughtBuildingMap(building);
}

int Simulator::NextBuilding() const {
    const int next = NextFloor();
    if (next < 0 || FloorReachable(next) || next / 10 >= std::min<int>(MapPopup::kLastPlayableBuilding,
                                                                         static_cast<int>(p_.buildingMapIsBought.size())))
        return -1;
    return next / 10;
}

// Every task but the cash one (the purchase itself asks for the price).
bool Simulator::TasksMet(int floor) const {
    for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(floor)]) {
        if (t.Type == TaskType::FLOOR_ENTITY_COLLECTION && TasksManager::UnitsOfFloor(t.IndexOfFloor) < t.ValueToCollect)
            return false;
        if (t.Type == TaskType::FLOOR_LEVEL && TasksManager::LevelOfFloor(t.IndexOfFloor) < t.ValueToCollect)
            return false;
    }
    return true;
}

// The unit tasks progress side by side, so the slowest decides. Level tasks are skipped because
// purchases meet them, not time. With no unit missing the answer is kNever, meaning there is
// nothing to wait for here.
double Simulator::TaskWait(int floor) const {
    double wait = 0;
    for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(floor)]) {
        if (t.Type != TaskType::FLOOR_ENTITY_COLLECTION) continue;
        const double missing = t.ValueToCollect - TasksManager::UnitsOfFloor(t.IndexOfFloor);
        if (missing <= 0) continue;
        const double cycles = t.IndexOfFloor >= 0 ? FloorCycles(t.IndexOfFloor) : 0;
        if (cycles <= 0) return kNever;
        // The part of a unit already made counts: 10 missing with 0.4 done at 0.5 a second takes
        // 19.2 seconds, plus a millisecond against rounding.
        wait = std::max(wait, (missing - unitFractions_[static_cast<std::size_t>(t.IndexOfFloor)]) / cycles + 1e-3);
    }
    return wait > 0 ? wait : kNever;
}

bool Simulator::Asked(int floor, int next) const {
    if (next < 0) return false;
    for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(next)]) {
        if (t.Type == TaskType::FLOOR_LEVEL && t.IndexOfFloor == floor && TasksManager::LevelOfFloor(floor) < t.ValueToCollect)
            return true;
    }
    return false;
}

// --- The player's acts ------------------------------------------------------------------------

void Simulator::StartRenovation(int floor) {
    Slot& s = p_.GetSlot(floor);
    p_.DecrementCashBy(s.costToUnlock());
    BuyButtonParamsToUnlock& renovation = p_.buyButtonParamsToUnlock[static_cast<std::size_t>(floor)];
    renovation.unlockSlotStartDateTime = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
    renovation.unlockingIsActive = true;
    renovating_ = floor;
    renovationEnds_ = now_ + s.timerToUnlock();
    finishedEarly_ = false;
    earlyNote_.clear();
}

bool Simulator::FinishRenovationWithGold() {
    if (renovating_ < 0 || finishedEarly_) return false;
    // The finish popup's price for the seconds left, as its timer shows them.
    const float left = static_cast<float>(renovationEnds_ - now_);
    const std::int32_t price = RepairFinishPopup::CountGoldCost(left);
    if (price <= 0 || p_.gold < static_cast<float>(price)) return false;
    p_.DecrementGoldBy(static_cast<float>(price));
    MarkRenovationDue();
    result_.goldSpent += price;
    ++result_.earlyFinishes;
    finishedEarly_ = true;
    advertEnds_ = std::min(advertEnds_, now_);
    earlyNote_ = ", finished early for " + std::to_string(price) + " gold";
    return true;
}

void Simulator::FinishRenovationWithAdvert() {
    if (renovating_ < 0 || finishedEarly_) return;
    WatchAdvert();  // the reward arrives when the break is over
    MarkRenovationDue();
    ++result_.earlyFinishes;
    finishedEarly_ = true;
    earlyNote_ = ", finished early by a sponsored break";
}

void Simulator::MarkRenovationDue() {
    // As the buy row does on an early finish: the stored start moves back by the whole
    // renovation time, in the whole milliseconds the countdown counts, so it reads as over.
    BuyButtonParamsToUnlock& renovation = p_.buyButtonParamsToUnlock[static_cast<std::size_t>(renovating_)];
    if (!renovation.unlockingIsActive) return;
    const auto now = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
    const double ms = std::ceil(static_cast<double>(p_.GetSlot(renovating_).timerToUnlock()) * 1000.0);
    const double ticks = ms > 0 ? ms * 10'000.0 : 0.0;
    renovation.unlockSlotStartDateTime = ticks < static_cast<double>(now) ? now - static_cast<std::uint64_t>(ticks) : 0;
}

void Simulator::FinishRenovation() {
    if (renovating_ < 0) return;
    if (!(now_ >= renovationEnds_ || (finishedEarly_ && now_ >= advertEnds_))) return;
    // The unlock button: the renovation is over and the floor opens.
    const int floor = renovating_;
    renovating_ = -1;
    p_.buyButtonParamsToUnlock[static_cast<std::size_t>(floor)].unlockingIsActive = false;
    p_.GetSlot(floor).SetUnlocked();
    finishedEarly_ = false;
    Record(SimEvent::Kind::Floor, floor, "floor " + std::to_string(floor) + " (" + FloorName(floor) + ") open" + earlyNote_);
    earlyNote_.clear();
}

void Simulator::SignContract() {
    SimContract signed_{now_, PeakIncome(), EstimatedPayback(), -1, ""};
    MS::instance->StartRoutine(p_.Contract());
    // The office ends every renovation with the contract.
    for (BuyButtonParamsToUnlock& renovation : p_.buyButtonParamsToUnlock) renovation.unlockingIsActive = false;
    renovating_ = -1;
    finishedEarly_ = false;
    std::fill(unitFractions_.begin(), unitFractions_.end(), 0.0);
    lastContract_ = now_;
    lastPurchase_ = now_;
    targetNoted_ = false;
    wantsCheckedAt_ = -1e300;
    wantsContract_ = false;
    ++contracts_;

    // The reward popup, with the game's own rewards.
    SimOptions::Reward reward = options_.reward;
    if (reward == SimOptions::Reward::Best)
        reward = options_.strategy == SimOptions::Strategy::Idle ? SimOptions::Reward::OfflineHour
                                                                : SimOptions::Reward::Manager;
    engine::Object* holder = engine::Object::Create("SimAfterContract");
    auto* popup = holder->AddComponent<AfterContractPopup>();
    popup->managerIndex = static_cast<int>(random_() % AfterContractPopup::kManagersToDrawFrom);
    const float goldBefore = p_.gold;
    switch (reward) {
        case SimOptions::Reward::OfflineHour:
            popup->OnGetProfit(AfterContractPopup::kOfflineHourReward);
            signed_.reward = "an hour more offline";
            break;
        case SimOptions::Reward::Gold:
            popup->OnGetProfit(AfterContractPopup::kGoldReward);
            signed_.reward = "gold";
            break;
        default: {
            const int floor = static_cast<int>(GameData::instance->GetDataForManager(popup->managerIndex).slot);
            popup->OnGetProfit(AfterContractPopup::kManagerReward);
            signed_.reward = "manager of " + FloorName(floor);
            break;
        }
    }
    result_.goldEarned += p_.gold - goldBefore;
    holder->Destroy();
    result_.contracts.push_back(signed_);
    Record(SimEvent::Kind::Contract, contracts_, "contract " + std::to_string(contracts_) + " signed, " + signed_.reward);
}

double Simulator::CollectOfflineEarnings() {
    // The welcome-back offer is owed on the record until it is collected.
    p_.OweOfflineEarning(p_.DetermineEarningSinceLastPlay());
    if (!(p_.owedOfflineEarning() > 0)) return 0;
    const bool doubled = options_.boosters && AdvertAllowed();
    if (doubled) WatchAdvert();  // "Double up!": the second popup pays twice what is owed
    const float paid = (doubled ? 2 : 1) * p_.TakeOwedOfflineEarning();
    p_.IncrementCashBy(paid);
    result_.offlineEarned += paid;
    earned_ += paid;
    return paid;
}

void Simulator::Hire(int manager) {
    p_.DecrementCashBy(p_.GetManagerCost(manager));
    p_.HireManager(manager);
    const ManagerData& data = GameData::instance->GetDataForManager(manager);
    const int floor = static_cast<int>(data.slot);
    Record(SimEvent::Kind::Manager, manager,
           std::string(data.type == ManagerData::ManagerType::AutoSlot ? "manager" : "cost-cutting manager") +
               " of floor " + std::to_string(floor) + " (" + FloorName(floor) + ") hired");
}

void Simulator::ClaimDailyReward() {
    // The game's rule: once per local day; the streak goes on from yesterday's claim and
    // starts again after a missed day.
    const std::int64_t today = engine::DateTime::Now().DayNumber();
    if (today == lastClaimDay_) return;
    streakDay_ = lastClaimDay_ >= 0 && today == lastClaimDay_ + 1 ? streakDay_ % DailyReward::kStreakLength + 1 : 1;
    lastClaimDay_ = today;
    const int gold = DailyReward::RewardForDay(streakDay_);
    p_.IncrementGoldBy(static_cast<float>(gold));
    result_.goldEarned += gold;
}

void Simulator::UseExtraCash() {
    if (p_.extraCashBoosterCounter <= 0) return;
    --p_.extraCashBoosterCounter;
    const float payout = p_.CountExtraCash();
    if (payout > 0) {
        p_.IncrementCashBy(payout);
        result_.extraCashEarned += payout;
        earned_ += payout;
    }
}

bool Simulator::BuyExtraCashWithGold() {
    if (p_.extraCashBoosterCounter > 0 || p_.gold < kExtraCashGold + kGoldReserve) return false;
    p_.DecrementGoldBy(kExtraCashGold);
    ++p_.extraCashBoosterCounter;
    result_.goldSpent += kExtraCashGold;
    return true;
}

void Simulator::TapRandomBonus(int r) {
    const float base = p_.CountExtraCash();
    float paid = 0;
    if (r <= 5) {
        // The larger amount, after a sponsored break the player agrees to.
        if (!options_.boosters || !AdvertAllowed()) return;
        WatchAdvert();
        paid = RandomBonus::AdvertAmount(base);
    } else {
        paid = RandomBonus::DirectAmount(base);
    }
    p_.IncrementCashBy(paid);
    result_.bonusEarned += paid;
    earned_ += paid;
}

bool Simulator::AdvertAllowed() const {
    return options_.boosters && now_ >= advertEnds_ && now_ - lastAdvert_ >= options_.advertGapMinutes * 60;
}

void Simulator::WatchAdvert() {
    lastAdvert_ = now_;
    advertEnds_ = now_ + options_.advertSeconds;
    ++result_.adverts;
}

// --- The contract's worth ------------------------------------------------------------------------

// A contract starts the income from nothing; the next run follows the income of this one,
// every floor paying 1.2 times as much. It regains today's income where this run had reached
// today's income divided by 1.2; until then it earns less than today's income would have.
// The payback is that time plus the time the extra fifth takes to make up the shortfall.
double Simulator::EstimatedPayback() const {
    // Income here is the best reached so far in the run: the taps follow the tasks from floor
    // to floor, and a dip while they do is not progress lost.
    const double now = PeakIncome();
    if (now <= 0) return kNever;
    const double factor = Constant::percentageContractValue;
    double regain = now_ - lastContract_;
    double earned = 0;  // in the next run, up to `regain`
    double prevAt = 0, peak = 0;
    for (const SimSample& s : result_.samples) {
        if (s.at < lastContract_ || s.contracts != contracts_) continue;
        const double at = s.at - lastContract_;
        earned += factor * peak * (at - prevAt);
        prevAt = at;
        peak = std::max(peak, s.baseIncome);
        if (factor * peak >= now) {
            regain = at;
            break;
        }
    }
    // A player who has signed before knows how long the last one took to win its income back.
    for (auto it = result_.contracts.rbegin(); it != result_.contracts.rend(); ++it) {
        if (it->regainedAt < 0) continue;
        const double known = it->regainedAt - it->at;
        if (known < regain) {
            earned *= known / regain;
            regain = known;
        }
        break;
    }
    const double shortfall = std::max(0.0, now * regain - earned);
    return regain + shortfall / ((factor - 1) * now);
}

double Simulator::PeakIncome() const {
    double peak = BaseIncome();
    for (auto it = result_.samples.rbegin(); it != result_.samples.rend(); ++it) {
        if (it->at < lastContract_ || it->contracts != contracts_) break;
        peak = std::max(peak, it->baseIncome);
    }
    return peak;
}

bool Simulator::WantsContract() {
    if (options_.signing == SimOptions::Signing::Never || !std::isfinite(p_.contractPrice) || p_.contractPrice <= 0)
        return false;
    if (options_.signing == SimOptions::Signing::Eager) return p_.cash > p_.contractPrice;
    if (now_ - wantsCheckedAt_ < kEstimateEvery) return wantsContract_;
    wantsCheckedAt_ = now_;
    // It pays when it pays back before playing on would have grown the income by the
    // contract's fifth at its recent pace. A renovation under way is growth to come:
    // the player waits for it.
    wantsContract_ = false;
    if (renovating_ >= 0) return false;
    // The pace is taken over the last quarter of the run, and at least the last hour; the
    // idle player's income grows only in visits, so over at least three of them.
    double window = std::max(kGrowthWindow, (now_ - lastContract_) / 4);
    if (options_.strategy == SimOptions::Strategy::Idle) window = std::max(window, 3 * options_.checkEveryHours * 3600);
    const double income = PeakIncome();
    double before = -1;
    for (auto it = result_.samples.rbegin(); it != result_.samples.rend(); ++it) {
        if (it->at < lastContract_ || it->contracts != contracts_) break;
        if (it->at <= now_ - window) before = std::max(before, it->baseIncome);
    }
    if (before <= 0 || income <= 0) return false;
    const double growth = std::log(std::max(1.0, income / before)) / window;
    const double horizon = growth > 0 ? std::log(static_cast<double>(Constant::percentageContractValue)) / growth : kNever;
    wantsContract_ = EstimatedPayback() < horizon;
    return wantsContract_;
}

// --- Choices ---------------------------------------------------------------------------------------

// The purchase within the budget with the most income per cash spent; a level a task of the
// next floor asks for comes first. `nextPrice` is the lowest price above the budget. The idle
// player values a purchase by what it earns while away.
std::optional<Simulator::Choice> Simulator::Best(int next, double budget, double& nextPrice) const {
    const bool tapsCount = options_.strategy == SimOptions::Strategy::Greedy && options_.tapsPerSecond > 0;
    const int tapped = TappedFloor();
    const double tappedRate =
        tapped >= 0 ? static_cast<double>(p_.slots[static_cast<std::size_t>(tapped)].profit()) *
                          TappedRate(p_.slots[static_cast<std::size_t>(tapped)])
                    : 0;
    // What a floor in state `s` adds to the income: as a managed floor, or as the tapped one
    // (a floor that is not tapped now adds only what it would pay above the tapped one).
    auto rateOf = [&](const Slot& s, int floor, bool managed) {
        if (managed) return static_cast<double>(s.profit()) / s.timeToProduce();
        if (!tapsCount) return 0.0;
        const double rate = static_cast<double>(s.profit()) * TappedRate(s);
        return floor == tapped ? rate : std::max(0.0, rate - tappedRate);
    };
    std::optional<Choice> best;
    auto consider = [&](Choice c) {
        if (c.cost <= 0 || !(c.gain > 0 || c.asked)) return;
        if (c.cost > budget && !c.asked) {
            nextPrice = std::min(nextPrice, c.cost);
            return;
        }
        if (!best) {
            best = c;
            return;
        }
        if (c.asked != best->asked) {
            if (c.asked) best = c;
            return;
        }
        if (c.asked ? c.cost < best->cost : c.gain / c.cost > best->gain / best->cost) best = c;
    };
    std::vector<double> levelWorth(p_.slots.size(), 0);  // income per cash of a floor's next level
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        const int floor = static_cast<int>(i);
        const Slot& s = p_.slots[i];
        if (!s.isUnlocked) continue;
        const bool managed = p_.HasBoughtManager(floor);
        const double rate = rateOf(s, floor, managed);
        if (s.upgreadeLevelExists()) {
            Slot after = s;
            after.UpdateLevelBy(1);
            Slot priced = s;
            const double cost = priced.UpgreadeXLevelsCost(1);
            const double gain = rateOf(after, floor, managed) - (floor == tapped || managed ? rate : 0);
            if (cost > 0) levelWorth[i] = gain / cost;
            consider({Kind::Level, floor, 0, cost, gain, Asked(floor, next)});
        }
        for (int e = 0; e < static_cast<int>(s.hasUnlockedElemenet.size()); ++e) {
            if (s.GetInformationsAboutObjectToUnlock(e)) continue;
            if (s.level < s.GetMilestoneLevelTarget(e)) break;  // the pieces come in order
            Slot after = s;
            after.UnlockInteriorPiece(e);
            consider({Kind::Piece, floor, e, s.InteriorPiecePrice(e),
                      rateOf(after, floor, managed) - (floor == tapped || managed ? rate : 0)});
            break;
        }
    }
    const GameData& catalogue = *GameData::instance;
    for (int m = 0; m < catalogue.numberOfManagers(); ++m) {
        const ManagerData& data = catalogue.GetDataForManager(m);
        const int floor = static_cast<int>(data.slot);
        if (p_.HasBoughtManager(m)) continue;
        const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
        if (!s.isUnlocked) continue;
        if (data.type == ManagerData::ManagerType::AutoSlot) {
            consider({Kind::Manager, m, 0, p_.GetManagerCost(m),
                      rateOf(s, floor, true) - (floor == tapped ? rateOf(s, floor, false) : 0)});
        } else if (s.upgreadeLevelExists() && s.managerType != Slot::ManagerType::ReduceCost) {
            // A cost cutter is worth the cash it saves on the floor's next levels, spent at
            // the worth of the floor's next level.
            Slot priced = s;
            const int levels = std::min(kCutterLevels, s.maxLevel() - s.level);
            const double saved = data.costReductionMultiplier * priced.UpgreadeXLevelsCost(std::max(1, levels));
            consider({Kind::Manager, m, 0, p_.GetManagerCost(m), saved * levelWorth[static_cast<std::size_t>(floor)]});
        }
    }
    for (int u = 0; u < catalogue.numberOfUpgreades(); ++u) {
        const UpgreadeData& data = catalogue.GetDataForUpgreade(u);
        const int floor = static_cast<int>(data.slot);
        const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
        if (p_.HasBoughtUpgreade(u) || !s.isUnlocked) continue;
        const bool managed = p_.HasBoughtManager(floor);
        if (!managed && floor != tapped) continue;
        consider({Kind::Upgrade, u, 0, p_.GetUpgreadeCost(u), rateOf(s, floor, managed) * (data.profitMultiplier - 1)});
    }
    return best;
}

void Simulator::Buy(const Choice& c) {
    switch (c.kind) {
        case Kind::Level: {
            Slot& s = p_.GetSlot(c.index);
            s.UpgreadeXLevelsCost(1);
            s.UpgreadeToLastCalculateLevel();
            break;
        }
        case Kind::Piece:
            p_.DecrementCashBy(static_cast<float>(c.cost));
            p_.GetSlot(c.index).UnlockInteriorPiece(c.element);
            break;
        case Kind::Manager:
            Hire(c.index);
            break;
        case Kind::Upgrade: {
            p_.DecrementCashBy(p_.GetUpgreadeCost(c.index));
            p_.BuyUpgreade(c.index);
            const int floor = static_cast<int>(GameData::instance->GetDataForUpgreade(c.index).slot);
            Record(SimEvent::Kind::Upgrade, c.index, "upgrade of floor " + std::to_string(floor) + " bought");
            break;
        }
    }
}

// --- Records -------------------------------------------------------------------------------------

std::string Simulator::FloorName(int floor) const {
    const std::string& kind = p_.slots[static_cast<std::size_t>(floor)].name();
    const auto it = names_.find(engine::UpperCase(kind));
    return it != names_.end() ? it->second : kind;
}

void Simulator::Record(SimEvent::Kind kind, int index, std::string text) {
    result_.events.push_back({now_, kind, index, std::move(text)});
    // Forced, so each event has a sample taken at the same moment.
    Sample(true);
}

void Simulator::NoteRegain() {
    if (result_.contracts.empty()) return;
    SimContract& last = result_.contracts.back();
    if (last.regainedAt < 0 && last.at < now_ && BaseIncome() >= last.incomeBefore) last.regainedAt = now_;
}

void Simulator::Sample(bool force) {
    if (!force && !result_.samples.empty() && now_ - result_.samples.back().at < 60) return;
    NoteRegain();
    int open = 0;
    for (const Slot& s : p_.slots) open += s.isUnlocked ? 1 : 0;
    result_.samples.push_back({now_, static_cast<double>(p_.cash), Income(), BaseIncome(), earned_, open, contracts_});
}
