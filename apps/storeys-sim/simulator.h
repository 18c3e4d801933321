// The balance simulator: plays the game on the economy code, headless and on the fake clock,
// from one event to the next (a purchase becomes affordable, a renovation ends, a task is
// met, a booster ends, the player comes back), never frame by frame.
#pragma once

#include <cstdint>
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
    Strategy strategy = Strategy::Greedy;
    double hours = 48;
    double checkEveryHours = 4;   // idle: hours between two visits
    double sessionMinutes = 5;    // idle: minutes of play at each visit
    double tapsPerSecond = 3;     // taps on floors that have no manager, while playing
    bool boosters = false;        // watches the double-profit advert whenever it is over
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
    double income = 0;  // cash per second as played at that moment
    int floorsOpen = 0;
    int contracts = 0;
};
struct SimWall {
    double from = 0;
    double seconds = 0;
};
struct SimResult {
    std::vector<SimEvent> events;
    std::vector<SimSample> samples;
    std::vector<SimWall> walls;  // waits of more than ten minutes in play with nothing bought
    double offlineEarned = 0;    // idle: cash collected as offline earnings
    double playedEarned = 0;     // cash earned while playing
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
    // their manager run back to back; the others earn only while the player taps them.
    double Income() const;
    // Signs the contract with the game's own code, and forgets what the contract ends.
    void SignContract();

    double now() const { return now_; }
    int contracts() const { return contracts_; }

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

    double FloorRate(int floor) const;        // cash per second
    double FloorCycles(int floor) const;      // cycles per second
    double TappedRate(const Slot& s) const;   // cycles per second of a tapped floor
    int Building() const;                     // the building on screen: of the highest open floor
    int NextFloor() const;
    bool FloorReachable(int floor) const;     // its building is owned
    int NextBuilding() const;                 // the building to buy next, or -1
    bool TasksMet(int floor) const;
    double TaskWait(int floor) const;         // seconds until its unit tasks are met, or 1e300
    bool Asked(int floor, int next) const;
    std::optional<Choice> Best(int next, double budget, double& nextPrice) const;
    void Buy(const Choice& c);
    bool ContractWorthIt(int next, double goalWait) const;
    void Record(SimEvent::Kind kind, int index, std::string text);
    void Sample(bool force);
    void FinishRenovation();

    SimWorld& world_;
    PlayerManager& p_;
    SimOptions options_;
    std::mt19937 random_;
    double tapFactor_ = 1;  // the finger's pace varies from step to step
    bool playing_ = false;
    double now_ = 0;
    double end_ = 0;
    double lastPurchase_ = 0;
    double boosterEnds_ = -1;
    int renovating_ = -1;
    double renovationEnds_ = 0;
    double lastContract_ = 0;
    int contracts_ = 0;
    bool targetNoted_ = false;
    std::vector<double> unitFractions_;
    std::vector<std::vector<TaskToBildFloor>> tasks_;
    SimResult result_;
};

// Output.
std::string FormatClock(double seconds);
void PrintReport(const SimResult& result, const SimOptions& options, std::FILE* out);
bool WriteCsv(const SimResult& result, const std::string& path);
bool WriteChart(const SimResult& result, const SimOptions& options, const std::string& path);
