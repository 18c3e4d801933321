// The balance simulator: plays the game on the economy code, headless and on the fake clock,
// from one event to the next (a purchase becomes affordable, a renovation ends, a task is
// met, a booster ends, the bonus drone crosses, the player comes back), never frame by frame.
// It plays only what a player can: the floors of the buildings that are not covered, bought
// in order through their renovations, the levels, interiors, managers and upgrades, the
// sponsored breaks and gold, the daily reward, extra cash, the bonus drone and contracts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "economy/task_to_bild_floor.h"
#include "platform/clock.h"
#include "platform/engine.h"

struct SimOptions {
    enum class Strategy { Greedy, Idle };
    // When a contract is signed: when the simulator's estimate says it pays back in time,
    // as soon as the office allows, or never.
    enum class Signing { Payback, Eager, Never };
    // The reward taken after a contract: the extra offline hour for the idle player and the
    // manager for the greedy one, or always the one named.
    enum class Reward { Best, OfflineHour, Gold, Manager };
    Strategy strategy = Strategy::Greedy;
    Signing signing = Signing::Payback;
    Reward reward = Reward::Best;
    double hours = 48;
    double checkEveryHours = 4;   // idle: hours between two visits
    double sessionMinutes = 5;    // idle: minutes of play at each visit
    double tapsPerSecond = 3;     // taps on the floor that pays most, while playing
    // Sponsored breaks: the double-profit booster, a renovation finished at once, doubled
    // offline earnings, the bonus drone's larger payout. At most one every `advertGapMinutes`
    // of play, each taking `advertSeconds` without taps.
    bool boosters = false;
    double advertGapMinutes = 15;
    double advertSeconds = 30;
    bool gold = true;         // gold finishes long renovations and buys extra cash
    bool randomBonus = true;  // the bonus drone is tapped at each crossing while playing
    std::uint32_t seed = 1;
};

// What the report shows.
struct SimEvent {
    enum class Kind { Floor, Manager, Upgrade, Building, Target, Contract };
    double at = 0;  // seconds of play time
    Kind kind = Kind::Floor;
    int index = 0;  // floor, manager, upgrade or building index; contract number
    std::string text;
};
struct SimSample {
    double at = 0;
    double cash = 0;
    double income = 0;      // cash per second as played at that moment
    double baseIncome = 0;  // the same without the double-profit booster
    double earned = 0;      // cash earned since the start, in play and offline
    int floorsOpen = 0;
    int contracts = 0;
};
struct SimWall {
    double from = 0;
    double seconds = 0;
};
// A contract signed: when, the income it gave up, what the estimate said, and when the
// income (booster aside) came back to where it was (-1: not within the run).
struct SimContract {
    double at = 0;
    double incomeBefore = 0;
    double estimatedPayback = 0;  // seconds; the estimate at signing (infinite for no estimate)
    double regainedAt = -1;
    std::string reward;
};
struct SimResult {
    std::vector<SimEvent> events;
    std::vector<SimSample> samples;
    std::vector<SimWall> walls;  // waits of more than ten minutes in play with nothing bought
    std::vector<SimContract> contracts;
    double offlineEarned = 0;    // idle: cash collected as offline earnings
    double playedEarned = 0;     // cash earned while playing, taps and managers
    double bonusEarned = 0;      // the bonus drone
    double extraCashEarned = 0;  // extra-cash payouts
    double goldEarned = 0;       // daily rewards and contract rewards
    double goldSpent = 0;        // renovations finished early and extra cash
    int adverts = 0;             // sponsored breaks watched
    int earlyFinishes = 0;       // renovations finished by a break or gold
    double allBoughtAt = -1;     // when nothing was left to buy (-1: never)
    long steps = 0;
};

// The headless game: a fake clock, an engine without a window, the catalogue holder, the
// task runner and a new player record. One at a time.
class SimWorld {
public:
    explicit SimWorld(const Catalogue& catalogue);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    PlayerManager& player() { return *PlayerManager::instance(); }
    engine::FakeClock& clock() { return *clock_; }

private:
    engine::ScopedFakeClock clock_;
    engine::Engine engine_;
};

class Simulator {
public:
    Simulator(SimWorld& world, SimOptions options);

    void Run();
    const SimResult& result() const { return result_; }

    // Cash per second of the record as it stands, as the simulation plays it: floors with
    // their manager run back to back; the player's taps go to the floor `TappedFloor()`.
    double Income() const;
    // The floor the player taps: the one a task of the next floor waits on, else the
    // managerless open floor that pays most for the taps; -1 for none.
    int TappedFloor() const;

    // The player's acts, each on the game's own code or its rule.
    // Buys the next floor: pays its price and starts its renovation.
    void StartRenovation(int floor);
    // Ends the running renovation early with gold (true when the gold covered its price)...
    bool FinishRenovationWithGold();
    // ...or with a sponsored break.
    void FinishRenovationWithAdvert();
    // Opens the renovated floor once its time is up or it was finished early.
    void FinishRenovation();
    // Hires manager `manager` for cash, of either kind.
    void Hire(int manager);
    // At a visit: the offline earnings, doubled by a sponsored break when one is allowed;
    // returns what was paid.
    double CollectOfflineEarnings();
    // Signs the contract with the game's own code, forgets what the contract ends, and takes
    // the reward.
    void SignContract();
    // The daily reward, when the local day has changed since the last claim.
    void ClaimDailyReward();
    // One stored extra-cash payout; one more bought for gold.
    void UseExtraCash();
    bool BuyExtraCashWithGold();
    // A tap on the bonus drone with the draw `r` (0 to 9).
    void TapRandomBonus(int r);

    // The estimated time for a contract signed now to pay back (seconds), from the income
    // played since the last contract; infinite when it cannot be estimated.
    double EstimatedPayback() const;

    double now() const { return now_; }
    int contracts() const { return contracts_; }
    int renovating() const { return renovating_; }

private:
    enum class Kind { Level, Piece, Manager, Upgrade };
    struct Choice {
        Kind kind = Kind::Level;
        int index = 0;  // floor, manager or upgrade
        int element = 0;
        double cost = 0;
        double gain = 0;  // cash per second it adds
        bool asked = false;  // a task of the next floor asks for it
    };

    // Plays until `until` (seconds of play time).
    void Play(double until);
    void Visit(double until);
    bool Step(double until);
    void Advance(double seconds);

    double FloorCycles(int floor) const;      // cycles per second
    double TappedRate(const Slot& s) const;   // cycles per second of the tapped floor
    int NextFloor() const;
    bool FloorReachable(int floor) const;     // its building is owned and not covered
    int NextBuilding() const;                 // the building to buy next, or -1
    bool TasksMet(int floor) const;
    double TaskWait(int floor) const;         // seconds until its unit tasks are met, or 1e300
    bool Asked(int floor, int next) const;
    std::optional<Choice> Best(int next, double budget, double& nextPrice) const;
    bool BuyCostCutter(double budget);
    void Buy(const Choice& c);
    bool WantsContract();
    bool AdvertAllowed() const;
    void WatchAdvert();
    bool BoosterRunning() const;
    double BaseIncome() const;
    double PeakIncome() const;  // the best base income since the last contract
    void Record(SimEvent::Kind kind, int index, std::string text);
    void Sample(bool force);
    std::string FloorName(int floor) const;
    void NoteRegain();
    void MarkRenovationDue();

    SimWorld& world_;
    PlayerManager& p_;
    SimOptions options_;
    std::mt19937 random_;
    double tapFactor_ = 1;  // the finger's pace varies from step to step
    bool playing_ = false;
    double now_ = 0;
    double end_ = 0;
    double lastPurchase_ = 0;
    double lastAdvert_ = -1e300;
    double advertEnds_ = -1;
    int renovating_ = -1;
    double renovationEnds_ = 0;
    bool finishedEarly_ = false;
    std::string earlyNote_;
    double lastContract_ = 0;
    int contracts_ = 0;
    bool targetNoted_ = false;
    double nextBonus_ = 0;
    double bonusEvery_ = 14;
    double wantsCheckedAt_ = -1e300;
    bool wantsContract_ = false;
    std::int64_t lastClaimDay_ = -1;
    int streakDay_ = 0;
    double earned_ = 0;
    std::vector<double> unitFractions_;
    std::vector<std::vector<TaskToBildFloor>> tasks_;
    std::map<std::string, std::string> names_;
    SimResult result_;
};

// Output.
std::string FormatClock(double seconds);
const char* SigningName(SimOptions::Signing signing);
void PrintReport(const SimResult& result, const SimOptions& options, std::FILE* out);
// The signing strategies side by side: contracts, income, and the longest stretch each spent
// earning less than the player who never signs.
void PrintComparison(const std::vector<std::pair<SimOptions, SimResult>>& runs, std::FILE* out);
// The stretches of play time (from, to) in which run `a` earned less per second than run `b`
// at the same moment, booster aside.
std::vector<std::pair<double, double>> BehindStretches(const SimResult& a, const SimResult& b);
bool WriteCsv(const SimResult& result, const std::string& path);
bool WriteChart(const SimResult& result, const SimOptions& options, const std::string& path);
