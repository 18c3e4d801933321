// The simulation: the player's choices, and the time between them.
#include "simulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/tasks_manager.h"

namespace {

// Infinity marks an event that is not going to happen. It drops out of every std::min that picks
// the next wait, so no special case is needed there.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kWallSeconds = 600;
constexpr double kBoosterSeconds = Constant::msToBoosterWait / 1000.0;
constexpr double kFrame = 1.0 / 60;  // a floor finishes at most one cycle a frame
// Bounds the steps of the whole run, not of one Play: result_.steps is never reset. Once it is
// reached Play returns at once.
constexpr long kMostSteps = 20'000'000;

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
    // Negative hours give an end of 0: Run then plays nothing and only takes its two samples. 48
    // hours become 172800 seconds.
    end_ = std::max(0.0, options_.hours * 3600);
}

// Greedy is one unbroken Play up to the end. Idle alternates Visit with an absence in which only
// the clock moves; what the floors earned meanwhile is collected at the start of the next Visit.
void Simulator::Run() {
    Sample(true);
    if (options_.strategy == SimOptions::Strategy::Greedy) {
        playing_ = true;
        Play(end_);
    } else {
        while (now_ < end_) {
            Visit(std::min(end_, now_ + options_.sessionMinutes * 60));
            if (now_ >= end_) break;
            // Back some time later: the pause varies by a fifth either way.
            const double jitter = 0.8 + 0.4 * std::generate_canonical<double, 32>(random_);
            // At least a minute away, but never past the end of the run. With 4 hours between
            // visits, the jitter gives 11520 to 17280 seconds.
            const double away = std::min(end_ - now_, std::max(60.0, options_.checkEveryHours * 3600 * jitter));
            world_.clock().Advance(away);
            // now_ and the fake clock move by the same amount here and in Advance. Moving only one
            // would put the simulation out of step with game code that reads the clock.
            now_ += away;
        }
    }
    Sample(true);
    playing_ = false;
}

void Simulator::Visit(double until) {
    // A renovation that ended during the absence is completed before the offline earnings are
    // worked out.
    FinishRenovation();
    const double offline = p_.DetermineEarningSinceLastPlay();
    p_.IncrementCashBy(static_cast<float>(offline));
    result_.offlineEarned += offline;
    Sample(true);
    playing_ = true;
    // The wall timer restarts with the visit, so time spent away does not count as a wait in play.
    lastPurchase_ = now_;
    Play(until);
    playing_ = false;
    if (options_.boosters) {
        p_.AdBooster(false);
        // A past end time makes the first step of the next visit start a new booster at once.
        boosterEnds_ = -1;
    }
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

// One decision: a purchase, a contract, or the wait until the next thing happens.
bool Simulator::Step(double until) {
    FinishRenovation();
    if (options_.boosters && playing_ && now_ >= boosterEnds_) {
        p_.AdBooster(true);
        p_.lastBoosterStartDateTime = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
        boosterEnds_ = now_ + kBoosterSeconds;
    }
    // The gap is measured against the old lastPurchase_ before that is overwritten. It runs for
    // every purchase that Step makes, while a contract resets the timer by itself.
    auto bought = [this] {
        if (now_ - lastPurchase_ > kWallSeconds) result_.walls.push_back({lastPurchase_, now_ - lastPurchase_});
        lastPurchase_ = now_;
    };
    const int next = NextFloor();
    // A floor under renovation is still locked, so NextFloor keeps returning it. The renovating_
    // check prevents paying for it twice.
    const bool floorOnOffer = next >= 0 && renovating_ < 0 && FloorReachable(next) && TasksMet(next);
    if (floorOnOffer && p_.cash >= p_.GetSlot(next).costToUnlock()) {
        Slot& s = p_.GetSlot(next);
        p_.DecrementCashBy(s.costToUnlock());
        renovating_ = next;
        // The floor is paid for now but stays locked until FinishRenovation finds this time
        // reached.
        renovationEnds_ = now_ + s.timerToUnlock();
        bought();
        return true;
    }
    const int building = NextBuilding();
    // BuyBuildingMap both tries the purchase and reports it, so it must come after the index check
    // and be called once.
    if (building >= 0 && p_.BuyBuildingMap(building)) {
        Record(SimEvent::Kind::Building, building, "building " + std::to_string(building + 1) + " bought");
        bought();
        return true;
    }

    // The cash the player saves towards: the next floor, the next building, the contract.
    double goal = 0;
    if (floorOnOffer) goal = p_.GetSlot(next).costToUnlock();
    else if (building >= 0) goal = p_.GetBuildingMapCost(building);

    // Drawn before Income, which uses it through TappedRate. At 3 taps a second the pace lies
    // between 2.4 and 3.6. The generator is seeded from the options, so the draws repeat with the
    // same seed.
    tapFactor_ = 0.8 + 0.4 * std::generate_canonical<double, 32>(random_);
    const double income = Income();
    // Noted once per contract; SignContract clears the flag for the next one.
    if (p_.shouldConsiderContract() && !targetNoted_) {
        targetNoted_ = true;
        Record(SimEvent::Kind::Target, contracts_ + 1, "cash target of contract " + std::to_string(contracts_ + 1) + " reached");
    }
    // Zero when there is no goal or the cash is already there, infinite without income. A goal of
    // 1000 with 400 in hand and 2 a second gives 300 seconds.
    const double goalWait = goal <= p_.cash ? 0 : income > 0 ? (goal - p_.cash) / income : kNever;
    if (renovating_ < 0 && ContractWorthIt(next, goalWait)) {
        if (p_.shouldConsiderContract()) {
            SignContract();
            return true;
        }
        // The contract is wanted but not yet within reach, so it becomes something to save for.
        // The tiny margin puts the goal just above the price.
        goal = std::max(goal, static_cast<double>(p_.contractPrice) * (1 + 1e-6));
    }
    double nextPrice = kNever;
    // Best lowers nextPrice to the cheapest worthwhile item over budget. Its choice can itself be
    // over budget when a task asks for it, hence the cost check that follows.
    const auto choice = Best(next, p_.cash, nextPrice);
    bool saving = false;
    if (choice && choice->cost <= p_.cash) {
        // Save when the goal comes sooner than the purchase would pay itself back.
        const double wait = income > 0 ? (goal - p_.cash) / income : kNever;
        // A purchase costing 100 that adds 2 a second pays back in 50 seconds; if the goal is 30
        // seconds away, it is skipped. Purchases a task asks for are never held back. The gain is
        // not zero when it divides, because Best accepts a zero gain only for those.
        saving = !choice->asked && goal > p_.cash && choice->cost / choice->gain > wait;
        if (!saving) {
            Buy(*choice);
            bought();
            return true;
        }
    }

    // Wait for the next event.
    double cashWanted = goal > p_.cash ? goal : kNever;
    if (!saving) cashWanted = std::min({cashWanted, nextPrice, choice ? choice->cost : kNever});
    double dt = until - now_;
    // The relative margin and the extra millisecond carry the cash past the price, so rounding
    // does not leave it a hair short.
    if (income > 0 && cashWanted < kNever) dt = std::min(dt, (cashWanted - p_.cash) / income * (1 + 1e-6) + 1e-3);
    if (renovating_ >= 0) dt = std::min(dt, renovationEnds_ - now_);
    if (next >= 0 && renovating_ < 0 && FloorReachable(next)) dt = std::min(dt, TaskWait(next));
    if (options_.boosters && playing_) dt = std::min(dt, boosterEnds_ - now_);
    // Time moves by at least a millisecond, so the loop cannot stall on a zero or negative wait.
    // The last step may therefore pass until by that much.
    Advance(std::max(dt, 1e-3));
    return false;
}

// Income and cycle rates are taken as constant over the whole interval. That holds because Step
// ends each interval at the next event that could change them.
void Simulator::Advance(double seconds) {
    const double income = Income();
    p_.IncrementCashBy(static_cast<float>(income * seconds));
    result_.playedEarned += income * seconds;
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        double& units = unitFractions_[i];
        units += FloorCycles(static_cast<int>(i)) * seconds;
        // Only whole units are counted and the rest is carried over: 0.7 left over plus 3 seconds
        // at 0.5 a second makes 2.2, so 2 are added and 0.2 stays. The cap keeps the conversion to
        // int in range, and any excess waits for the next call.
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
    if (!playing_ || options_.tapsPerSecond <= 0) return 0;
    int tapped = 0;
    const int building = Building();
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        const Slot& other = p_.slots[i];
        if (other.isUnlocked && !p_.HasBoughtManager(static_cast<int>(i)) && static_cast<int>(i) / 10 == building) ++tapped;
    }
    if (tapped == 0) return 0;
    // The taps are shared among the floors on screen that have no manager: one starts a
    // cycle, the rest cut the running one by the floor's speed-up.
    const double taps = options_.tapsPerSecond * tapFactor_ / tapped;
    // Example: 3 taps over two floors at an even pace are 1.5 each. With 6 seconds to produce and
    // a speed-up of 1, a cycle takes 0.67 + 6 / 2.5 = 3.07 seconds, about 0.33 cycles a second.
    const double cycle = 1 / taps + s.timeToProduce() / (1 + s.valueOfSpeedUp * taps);
    return 1 / std::max(cycle, kFrame);
}

// A locked floor gives 0. A managed floor runs back to back wherever it is, while an unmanaged one
// runs only in the building on screen.
double Simulator::FloorCycles(int floor) const {
    const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
    if (!s.isUnlocked) return 0;
    if (p_.HasBoughtManager(floor)) return 1 / static_cast<double>(s.timeToProduce());
    return floor / 10 == Building() ? TappedRate(s) : 0;
}

double Simulator::FloorRate(int floor) const {
    return static_cast<double>(p_.slots[static_cast<std::size_t>(floor)].profit()) * FloorCycles(floor);
}

double Simulator::Income() const {
    // The floors with their manager, summed as the game sums them.
    float managed = 0;
    double tapped = 0;
    // The managers' list is indexed directly below, so the loop stops at the shorter of the two
    // lists.
    const std::size_t n = std::min(p_.slots.size(), p_.managerIsBought.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Slot& s = p_.slots[i];
        if (!s.isUnlocked) continue;
        if (p_.managerIsBought[i]) managed += s.profit() / s.timeToProduce();
        else tapped += FloorRate(static_cast<int>(i));
    }
    return static_cast<double>(managed) + tapped;
}

// --- Progress ------------------------------------------------------------------------------------

int Simulator::Building() const {
    int building = 0;
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        if (p_.slots[i].isUnlocked) building = std::max(building, static_cast<int>(i) / 10);
    }
    return building;
}

// The lowest locked floor, or -1 when all are open. Callers must test for -1 before using it as an
// index.
int Simulator::NextFloor() const {
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        if (!p_.slots[i].isUnlocked) return static_cast<int>(i);
    }
    return -1;
}

bool Simulator::FloorReachable(int floor) const {
    const int building = floor / 10;
    // The bounds check comes first, so a floor beyond the last building counts as unreachable and
    // is not looked up.
    return building < static_cast<int>(p_.buildingMapIsBought.size()) && p_.HasBoughtBuildingMap(building);
}

int Simulator::NextBuilding() const {
    const int next = NextFloor();
    // No building is on offer while the next floor's own building is already owned: floor 20 asks
    // for building 2 only until that is bought.
    if (next < 0 || FloorReachable(next) || next / 10 >= static_cast<int>(p_.buildingMapIsBought.size())) return -1;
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

// Example: two hours after the last contract, a goal three hours away makes signing worthwhile,
// and one an hour away does not.
bool Simulator::ContractWorthIt(int next, double goalWait) const {
    // A contract starts the player from nothing, and the renovations' timers alone take as
    // long again, whatever the multiplier: it is worth it once progress stalls, when every
    // floor is open or the next goal is further off than the time played since the last
    // contract.
    return next < 0 || goalWait > now_ - lastContract_;
}

void Simulator::FinishRenovation() {
    if (renovating_ < 0 || now_ < renovationEnds_) return;
    const int floor = renovating_;
    // The floor is unlocked before Record, whose sample then already shows it open and earning.
    renovating_ = -1;
    p_.GetSlot(floor).SetUnlocked();
    Record(SimEvent::Kind::Floor, floor, "floor " + std::to_string(floor) + " (" + p_.GetSlot(floor).name() + ") open");
}

// Does not check the price itself; Step asks shouldConsiderContract first. A renovation still
// running is dropped, and resetting lastPurchase_ keeps the wait before signing out of the walls.
void Simulator::SignContract() {
    MS::instance->StartRoutine(p_.Contract());
    renovating_ = -1;
    std::fill(unitFractions_.begin(), unitFractions_.end(), 0.0);
    lastContract_ = now_;
    lastPurchase_ = now_;
    targetNoted_ = false;
    ++contracts_;
    Record(SimEvent::Kind::Contract, contracts_, "contract " + std::to_string(contracts_) + " signed");
}

// --- Choices ---------------------------------------------------------------------------------------

// The purchase within the budget with the most income per cash spent; a level a task of the
// next floor asks for comes first. `nextPrice` is the lowest price above the budget. The idle
// player values a purchase by what it earns while away.
std::optional<Simulator::Choice> Simulator::Best(int next, double budget, double& nextPrice) const {
    const bool tapsCount = options_.strategy == SimOptions::Strategy::Greedy;
    // For the idle player an unmanaged floor is worth 0, so its levels are bought only when a task
    // asks, while its manager counts with the full rate.
    auto rateOf = [&](const Slot& s, int floor, bool managed) {
        if (managed) return static_cast<double>(s.profit()) / s.timeToProduce();
        if (!tapsCount || floor / 10 != Building()) return 0.0;
        return static_cast<double>(s.profit()) * TappedRate(s);
    };
    std::optional<Choice> best;
    auto consider = [&](Choice c) {
        if (c.cost <= 0 || !(c.gain > 0 || c.asked)) return;
        // An asked level stays a candidate even over budget. It then beats everything affordable,
        // so Step waits for it instead of spending on something else.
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
        // Among asked levels the cheapest wins. Otherwise it is gain per cash: 5 a second for 100
        // beats 20 a second for 1000. On a tie the earlier candidate stays.
        if (c.asked ? c.cost < best->cost : c.gain / c.cost > best->gain / best->cost) best = c;
    };
    for (std::size_t i = 0; i < p_.slots.size(); ++i) {
        const int floor = static_cast<int>(i);
        const Slot& s = p_.slots[i];
        if (!s.isUnlocked) continue;
        const bool managed = p_.HasBoughtManager(floor);
        const double rate = rateOf(s, floor, managed);
        if (s.upgreadeLevelExists()) {
            // The level is tried on a copy, and its gain is the difference in rate before and
            // after. The price is asked of a second copy, because that call prepares the upgrade
            // which Buy then applies.
            Slot after = s;
            after.UpdateLevelBy(1);
            Slot priced = s;
            consider({Kind::Level, floor, 0, priced.UpgreadeXLevelsCost(1), rateOf(after, floor, managed) - rate,
                      Asked(floor, next)});
        }
        for (int e = 0; e < static_cast<int>(s.hasUnlockedElemenet.size()); ++e) {
            if (s.GetInformationsAboutObjectToUnlock(e)) continue;
            if (s.level < s.GetMilestoneLevelTarget(e)) break;  // the pieces come in order
            Slot after = s;
            after.UnlockInteriorPiece(e);
            consider({Kind::Piece, floor, e, s.InteriorPiecePrice(e), rateOf(after, floor, managed) - rate});
            // Only the first piece still locked is a candidate; later ones wait their turn.
            break;
        }
    }
    const GameData& catalogue = *GameData::instance;
    for (int m = 0; m < catalogue.numberOfManagers(); ++m) {
        const ManagerData& data = catalogue.GetDataForManager(m);
        const int floor = static_cast<int>(data.slot);
        // Managers who cut prices are left to the player's taste: no income to weigh.
        if (data.type != ManagerData::ManagerType::AutoSlot || p_.HasBoughtManager(m)) continue;
        const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
        if (!s.isUnlocked) continue;
        consider({Kind::Manager, m, 0, p_.GetManagerCost(m), rateOf(s, floor, true) - rateOf(s, floor, false)});
    }
    for (int u = 0; u < catalogue.numberOfUpgreades(); ++u) {
        const UpgreadeData& data = catalogue.GetDataForUpgreade(u);
        const int floor = static_cast<int>(data.slot);
        const Slot& s = p_.slots[static_cast<std::size_t>(floor)];
        if (p_.HasBoughtUpgreade(u) || !s.isUnlocked) continue;
        consider({Kind::Upgrade, u, 0, p_.GetUpgreadeCost(u),
                  rateOf(s, floor, p_.HasBoughtManager(floor)) * (data.profitMultiplier - 1)});
    }
    return best;
}

// Assumes the caller has checked the cash. Managers and upgrades leave an event; levels and pieces
// do not.
void Simulator::Buy(const Choice& c) {
    switch (c.kind) {
        case Kind::Level: {
            Slot& s = p_.GetSlot(c.index);
            // This call must come first: the next line applies the level it calculated.
            s.UpgreadeXLevelsCost(1);
            s.UpgreadeToLastCalculateLevel();
            break;
        }
        case Kind::Piece:
            p_.DecrementCashBy(static_cast<float>(c.cost));
            p_.GetSlot(c.index).UnlockInteriorPiece(c.element);
            break;
        case Kind::Manager: {
            p_.DecrementCashBy(p_.GetManagerCost(c.index));
            p_.HireManager(c.index);
            const int floor = static_cast<int>(GameData::instance->GetDataForManager(c.index).slot);
            Record(SimEvent::Kind::Manager, c.index, "manager of floor " + std::to_string(floor) + " hired");
            break;
        }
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

void Simulator::Record(SimEvent::Kind kind, int index, std::string text) {
    result_.events.push_back({now_, kind, index, std::move(text)});
    // Forced, so each event has a sample taken at the same moment.
    Sample(true);
}

void Simulator::Sample(bool force) {
    // Unforced samples are at least a minute apart, counted from the last one of either sort. This
    // keeps short steps from flooding the list.
    if (!force && !result_.samples.empty() && now_ - result_.samples.back().at < 60) return;
    int open = 0;
    for (const Slot& s : p_.slots) open += s.isUnlocked ? 1 : 0;
    result_.samples.push_back({now_, static_cast<double>(p_.cash), Income(), open, contracts_});
}
