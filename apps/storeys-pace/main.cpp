// storeys-pace: plays building 1 greedily and headless with the game's own floor and
// player code, and prints when each floor opens and when the first contract can be signed.
//
//   storeys-pace [--catalogue PATH] [--hours H] [--fps N] [--tap-interval S] [--verbose]
//
// The player taps one idle floor at a time (a finger is not faster than --tap-interval),
// and every quarter second spends cash on whatever pays itself back soonest: a level, an
// interior piece, a manager or an upgrade. Levels that a floor purchase asks for come
// first; when the next floor (or, with every floor open, the contract) is nearer than the
// best purchase would pay back, the player saves instead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "economy/tasks_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

struct Options {
    std::string catalogue = GameData::CataloguePath();
    double hours = 12;
    int fps = 60;
    double tapInterval = 0.3;
    bool verbose = false;
};

// Stands in for a floor's buy row: the floor's task list reads the floor and its price
// from the row on its object.
class PaceBuyRow : public engine::Component, public TasksManager::BuyRow {
public:
    PaceBuyRow(int index, float cost) : index_(index), cost_(cost) {}
    std::int32_t floorIndexForTasks() const override { return index_; }
    float floorCostForTasks() const override { return cost_; }

private:
    int index_;
    float cost_;
};

// The game's own task lists of floors 1 to 9.
std::vector<std::vector<TaskToBildFloor>> MakeTaskLists(PlayerManager& player) {
    std::vector<std::vector<TaskToBildFloor>> lists(10);
    for (int i = 1; i < 10; ++i) {
        engine::Object* row = engine::Object::Create("BuyRow" + std::to_string(i));
        row->AddComponent<PaceBuyRow>(i, player.GetSlot(i).costToUnlock());
        auto* tasks = row->AddComponent<TasksManager>();
        tasks->GenerateTasks(i);
        lists[static_cast<std::size_t>(i)] = tasks->tasks;
        row->Destroy();
    }
    return lists;
}

std::string Clock(double seconds) {
    const auto s = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

class GreedyPlayer {
public:
    GreedyPlayer(PlayerManager& player, const Options& options)
        : p_(player), options_(options), frame_(1.0 / options.fps), tasks_(MakeTaskLists(player)) {}

    double now() const { return now_; }
    bool finished() const { return contractAt_.has_value() && openedAt_.size() == 9; }
    const std::vector<double>& openedAt() const { return openedAt_; }
    std::optional<double> contractAt() const { return contractAt_; }

    void BeforeFrame() {
        now_ += frame_;
        sinceTap_ += frame_;
        if (sinceTap_ >= options_.tapInterval) TapBestIdleFloor();
        sinceDecision_ += frame_;
        if (sinceDecision_ >= 0.25) {
            sinceDecision_ = 0;
            Decide();
        }
    }

private:
    enum class Kind { Level, Element, Manager, Upgrade };
    struct Choice {
        Kind kind;
        int index;  // floor, or manager / upgrade record
        int element = 0;
        float cost = 0;
        double payback = 0;  // seconds of the gained income that the cost takes
    };

    // Cash per second of a floor that runs without a break: at most one cycle a frame.
    double Rate(const Slot& s) const {
        const double cycle = std::max<double>(s.timeToProduce(), frame_);
        return s.profit() / (std::ceil(cycle / frame_ - 1e-9) * frame_);
    }
    double Income() const {
        double total = 0;
        for (int i = 0; i < 10; ++i) {
            const Slot& s = p_.slots[static_cast<std::size_t>(i)];
            if (!s.isUnlocked) continue;
            // A floor without its manager runs only while the finger keeps up with it.
            const double share = p_.HasBoughtManager(i) ? 1.0 : tappedShare(s);
            total += Rate(s) * share;
        }
        return total;
    }
    double tappedShare(const Slot& s) const {
        int tapped = 0;
        for (int i = 0; i < 10; ++i) {
            if (p_.slots[static_cast<std::size_t>(i)].isUnlocked && !p_.HasBoughtManager(i)) ++tapped;
        }
        const double cycle = std::max<double>(s.timeToProduce(), frame_);
        return std::min(1.0, cycle / (cycle + options_.tapInterval * tapped));
    }

    void TapBestIdleFloor() {
        Slot* best = nullptr;
        for (int i = 0; i < 10; ++i) {
            Slot& s = p_.slots[static_cast<std::size_t>(i)];
            if (!s.isUnlocked || p_.HasBoughtManager(i) || s.isProducing) continue;
            if (!best || s.profit() > best->profit()) best = &s;
        }
        if (best) {
            best->StartProducingOrSpeedUp();
            sinceTap_ = 0;
        }
    }

    int NextFloor() const {
        for (int i = 0; i < 10; ++i) {
            if (!p_.slots[static_cast<std::size_t>(i)].isUnlocked) return i;
        }
        return -1;
    }

    // Every task but the cash one (the purchase itself asks for the price).
    bool TasksMet(int floor) const {
        for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(floor)]) {
            if (t.Type == TaskType::FLOOR_ENTITY_COLLECTION && TasksManager::UnitsOfFloor(t.IndexOfFloor) < t.ValueToCollect)
                return false;
            if (t.Type == TaskType::FLOOR_LEVEL && TasksManager::LevelOfFloor(t.IndexOfFloor) < t.ValueToCollect)
                return false;
        }
        return true;
    }

    // A level that the next floor's tasks ask for, on floor `index`.
    bool LevelIsAskedFor(int index, int next) const {
        if (next < 0) return false;
        for (const TaskToBildFloor& t : tasks_[static_cast<std::size_t>(next)]) {
            if (t.Type == TaskType::FLOOR_LEVEL && t.IndexOfFloor == index &&
                TasksManager::LevelOfFloor(index) < t.ValueToCollect)
                return true;
        }
        return false;
    }

    void Decide() {
        FinishRenovation();
        if (!contractAt_ && p_.shouldConsiderContract()) contractAt_ = now_;
        const int next = NextFloor();
        if (next >= 0 && renovating_ < 0 && TasksMet(next) && p_.cash >= p_.slots[static_cast<std::size_t>(next)].costToUnlock()) {
            p_.DecrementCashBy(p_.slots[static_cast<std::size_t>(next)].costToUnlock());
            renovating_ = next;
            renovationEnds_ = now_ + p_.slots[static_cast<std::size_t>(next)].timerToUnlock();
            if (options_.verbose) std::printf("%s  bought floor %d\n", Clock(now_).c_str(), next);
        }
        for (int purchases = 0; purchases < 200; ++purchases) {
            auto choice = Best(next);
            if (!choice || choice->cost > p_.cash) break;
            // Save when the goal is nearer than the purchase would pay back.
            const double goal = Goal(next);
            const double income = Income();
            const double wait = income > 0 ? (goal - p_.cash) / income : 1e30;
            if (choice->payback > 0 && goal > p_.cash && p_.cash - choice->cost < goal && choice->payback > wait) break;
            Buy(*choice);
        }
    }

    // The cash the player saves towards: the next floor once its tasks are met, the
    // contract once every floor is open.
    double Goal(int next) const {
        if (next < 0) return p_.contractPrice > 0 ? p_.contractPrice * 1.0000001 : 1e9;
        if (renovating_ < 0 && TasksMet(next)) return p_.slots[static_cast<std::size_t>(next)].costToUnlock();
        return 0;
    }

    void FinishRenovation() {
        if (renovating_ < 0 || now_ < renovationEnds_) return;
        Slot& s = p_.slots[static_cast<std::size_t>(renovating_)];
        s.SetUnlocked();
        if (p_.HasBoughtManager(renovating_)) s.ManagerStartsWorking();
        openedAt_.push_back(now_);
        if (options_.verbose) std::printf("%s  floor %d open\n", Clock(now_).c_str(), renovating_);
        renovating_ = -1;
    }

    std::optional<Choice> Best(int next) {
        std::optional<Choice> best;
        auto consider = [&best](Choice c) {
            if (!best || c.payback < best->payback) best = c;
        };
        for (int i = 0; i < 10; ++i) {
            Slot& s = p_.slots[static_cast<std::size_t>(i)];
            if (!s.isUnlocked) continue;
            const double share = p_.HasBoughtManager(i) ? 1.0 : tappedShare(s);
            const double rate = Rate(s) * share;
            if (s.upgreadeLevelExists()) {
                Slot after = s;
                after.UpdateLevelBy(1);
                const float cost = s.UpgreadeXLevelsCost(1);
                const double gain = Rate(after) * share - rate;
                const double payback = LevelIsAskedFor(i, next) ? 0 : (gain > 0 ? cost / gain : 1e30);
                consider({Kind::Level, i, 0, cost, payback});
            }
            for (int e = 0; e < static_cast<int>(s.hasUnlockedElemenet.size()); ++e) {
                if (s.GetInformationsAboutObjectToUnlock(e) || s.level < s.GetMilestoneLevelTarget(e)) continue;
                Slot after = s;
                after.SetUnlockedObject(e);
                after.UpdateLevelBy(0);
                const float cost = s.ProfitForLevel(2 * s.GetMilestoneLevelTarget(e));
                const double gain = Rate(after) * share - rate;
                consider({Kind::Element, i, e, cost, gain > 0 ? cost / gain : 1e30});
                break;  // the pieces are bought in order
            }
            if (!p_.HasBoughtManager(i)) {
                const float cost = p_.GetManagerCost(i);
                const double gain = Rate(s) * (1.0 - share);
                consider({Kind::Manager, i, 0, cost, gain > 0 ? cost / gain : 1e30});
            }
            if (!p_.HasBoughtUpgreade(i)) {
                const UpgreadeData& u = GameData::instance->GetDataForUpgreade(i);
                const double gain = rate * (u.profitMultiplier - 1.0);
                consider({Kind::Upgrade, i, 0, p_.GetUpgreadeCost(i), gain > 0 ? p_.GetUpgreadeCost(i) / gain : 1e30});
            }
        }
        return best;
    }

    void Buy(const Choice& c) {
        Slot& s = p_.slots[static_cast<std::size_t>(c.index)];
        switch (c.kind) {
            case Kind::Level:
                s.UpgreadeXLevelsCost(1);
                s.UpgreadeToLastCalculateLevel();
                break;
            case Kind::Element:
                p_.DecrementCashBy(c.cost);
                s.SetUnlockedObject(c.element);
                s.UpdateLevelBy(0);
                break;
            case Kind::Manager:
                p_.BoughtManager(c.index);
                p_.DecrementCashBy(c.cost);
                s.AssignManager(Slot::ManagerType::AutoRun);
                s.SetShouldShowCashPerSecond(true);
                if (options_.verbose) std::printf("%s  manager of floor %d\n", Clock(now_).c_str(), c.index);
                break;
            case Kind::Upgrade: {
                const UpgreadeData& u = GameData::instance->GetDataForUpgreade(c.index);
                p_.BoughtUpgreade(c.index);
                p_.DecrementCashBy(c.cost);
                p_.GetSlot(static_cast<int>(u.slot)).UpdateUpgreadeProfitMultiplier(u.profitMultiplier);
                if (options_.verbose) std::printf("%s  upgrade of floor %d\n", Clock(now_).c_str(), c.index);
                break;
            }
        }
    }

    PlayerManager& p_;
    const Options& options_;
    const double frame_;
    double now_ = 0;
    double sinceTap_ = 1e9;
    double sinceDecision_ = 0;
    int renovating_ = -1;
    double renovationEnds_ = 0;
    std::vector<double> openedAt_;
    std::optional<double> contractAt_;
    std::vector<std::vector<TaskToBildFloor>> tasks_;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--catalogue" && hasValue) o.catalogue = argv[++i];
        else if (arg == "--hours" && hasValue) o.hours = std::atof(argv[++i]);
        else if (arg == "--fps" && hasValue) o.fps = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--tap-interval" && hasValue) o.tapInterval = std::atof(argv[++i]);
        else if (arg == "--verbose") o.verbose = true;
        else {
            std::fprintf(stderr, "usage: storeys-pace [--catalogue PATH] [--hours H] [--fps N] "
                                 "[--tap-interval S] [--verbose]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;

    // Set up: a headless engine, the catalogue, the task runner and a new player record.
    const CatalogueLoad load = LoadCatalogueFile(options.catalogue);
    if (!load.ok()) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        return 1;
    }
    engine::Log::SetSink([](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Plain) std::fprintf(stderr, "%s\n", line.text.c_str());
    });
    engine::ScopedFakeClock clock;
    engine::Engine engine;
    engine::Object::Create("GameData")->AddComponent<GameData>(*load.catalogue);
    engine::Object::Create("MS")->AddComponent<MS>();
    PlayerManager::Create();
    PlayerManager& player = *PlayerManager::instance();

    // Loop: one frame at a time until the first contract or the time limit.
    GreedyPlayer greedy(player, options);
    const double frame = 1.0 / options.fps;
    const double limit = options.hours * 3600;
    while (!greedy.finished() && greedy.now() < limit) {
        greedy.BeforeFrame();
        engine.Tick(frame);
    }

    // Report.
    std::printf("Building 1, greedy play at %d fps, one tap per %.2f s\n", options.fps, options.tapInterval);
    std::printf("  floor 0 (%s) open from the start\n", player.slots[0].name().c_str());
    double previous = 0;
    for (std::size_t i = 0; i < greedy.openedAt().size(); ++i) {
        const double at = greedy.openedAt()[i];
        std::printf("  floor %zu (%-8s) open at %9s  (+%s)\n", i + 1, player.slots[i + 1].name().c_str(),
                    Clock(at).c_str(), Clock(at - previous).c_str());
        previous = at;
    }
    if (greedy.contractAt()) std::printf("  first contract possible at %s\n", Clock(*greedy.contractAt()).c_str());
    else std::printf("  no contract within %.1f h\n", options.hours);
    std::printf("  levels:");
    for (int i = 0; i < 10; ++i) std::printf(" %d", player.slots[static_cast<std::size_t>(i)].level);
    std::printf("\n  cash %.4g, income %.4g/s with managers\n", static_cast<double>(player.cash),
                static_cast<double>(player.totalCashPerSecond()));
    if (options.verbose) {
        for (int i = 0; i < 10; ++i) {
            const Slot& s = player.slots[static_cast<std::size_t>(i)];
            std::printf("  floor %d: level %d, cycle %.3g s, profit %.4g, %.4g/s\n", i, s.level,
                        static_cast<double>(s.timeToProduce()), static_cast<double>(s.profit()),
                        static_cast<double>(s.cashPerSecond()));
        }
    }
    PlayerManager::SetInstance(nullptr);
    return 0;
}
