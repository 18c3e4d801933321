// The balance simulator: a seed repeats a run, the income it plays with is the game's own,
// each of its player's acts leaves the record the game's own screens leave, it plays only
// the floors a player can reach, and its two ways of signing contracts differ as meant.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "floors/buy_slot_panel.h"
#include "flow/game_manager.h"
#include "flow/random_bonus.h"
#include "platform/harness.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "popups/after_contract_popup.h"
#include "popups/contract_panel.h"
#include "popups/managers_popup.h"
#include "popups/map_popup.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"
#include "popups/repair_finish_popup.h"
#include "services/daily_reward.h"
#include "simulator.h"

namespace {

// The catalogue is loaded on the first call and shared by all later ones. A load error is reported
// with ADD_FAILURE, because the ASSERT macros can't be used in a function that returns a value;
// the tests then go on with a default catalogue.
const Catalogue& Shipped() {
    static const Catalogue catalogue = [] {
        CatalogueLoad load = LoadCatalogueFile(GameData::CataloguePath());
        if (!load.ok()) ADD_FAILURE() << load.error;
        return load.ok() ? std::move(*load.catalogue) : Catalogue{};
    }();
    return catalogue;
}

// Each run gets a new world, so nothing carries over between two calls. The result is returned by
// value because the simulator that holds it ends with this function.
SimResult RunOnce(SimOptions options) {
    SimWorld world(Shipped());
    Simulator simulator(world, options);
    simulator.Run();
    return simulator.result();
}

// Turns a run into text so that two runs can be compared as a whole and a mismatch can be read in
// the test output. Events come first, then samples, each in the order the run stored them.
std::string Trace(const SimResult& r) {
    std::string text;
    char line[160];
    for (const SimEvent& e : r.events) {
        std::snprintf(line, sizeof line, "%.6f %s\n", e.at, e.text.c_str());
        text += line;
    }
    for (const SimSample& s : r.samples) {
        std::snprintf(line, sizeof line, "%.6f %.9g %.9g %d\n", s.at, s.cash, s.income, s.floorsOpen);
        text += line;
    }
    return text;
}

TEST(Simulator, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    for (const auto strategy : {SimOptions::Strategy::Greedy, SimOptions::Strategy::Idle}) {
        SimOptions options;
        options.strategy = strategy;
        // The idle player gets eight times the hours of the greedy one, 24 against 3, and both
        // must pass the same check on the number of events below.
        options.hours = strategy == SimOptions::Strategy::Greedy ? 3 : 24;
        options.boosters = true;
        options.seed = 7;
        const SimResult first = RunOnce(options);
        const SimResult second = RunOnce(options);
        // Without this, two runs in which nothing happened would count as equal and the comparison
        // below would prove nothing.
        ASSERT_GT(first.events.size(), 5u) << "the run must get somewhere";
        EXPECT_EQ(Trace(first), Trace(second));
        options.seed = 8;
        EXPECT_NE(Trace(first), Trace(RunOnce(options)));
    }
}

// Compares exactly, with no tolerance: the simulator's income must be the very number the game's
// float total gives when widened to double.
TEST(Simulator, IncomeOfAStateIsTheGamesTotalCashPerSecond) {
    SimWorld world(Shipped());
    PlayerManager& p = world.player();
    Simulator simulator(world, SimOptions{});
    // Floors open with and without managers, levels past milestones, an upgrade, a
    // contract bonus, a piece of interior and the advert booster.
    for (int i = 0; i < 6; ++i) p.GetSlot(i).SetUnlocked();
    // Slot 12 lies in the second building (12 / 10 = 1), so the sum has to reach past the first
    // ten floors.
    p.GetSlot(12).SetUnlocked();
    p.GetSlot(0).UpdateLevelBy(30);
    p.GetSlot(2).UpdateLevelBy(9);
    p.GetSlot(0).UnlockInteriorPiece(0);
    p.HireManager(0);
    p.HireManager(2);
    p.HireManager(12);
    p.BuyUpgreade(2);
    p.GetSlot(5).UpdateContractProfitMultiplier(1.2f);
    EXPECT_EQ(simulator.Income(), static_cast<double>(p.totalCashPerSecond()));
    // Floor 5 already has the contract multiplier but no manager until now. Hiring one and
    // switching the booster on changes the mix of floors and factors, and both sums must still
    // agree.
    p.HireManager(5);
    p.AdBooster(true);
    EXPECT_EQ(simulator.Income(), static_cast<double>(p.totalCashPerSecond()));
    // Two zeros would be equal as well, so the income must also be above zero.
    EXPECT_GT(simulator.Income(), 0);
}

// The parts of the record a contract touches, and those it must leave.
std::string Snapshot(const PlayerManager& p) {
    std::string text;
    char line[256];
    // Nine significant digits are enough to tell any two different floats apart, so a difference
    // in the last bit of the cash still shows in the text.
    std::snprintf(line, sizeof line,
                  "cash %.9g gold %.9g level %d XP %.9g booster %d points %lld date %lld extra %d offline %.9g "
                  "owed %.9g reward owed %d\n",
                  static_cast<double>(p.cash), static_cast<double>(p.gold), p.level, static_cast<double>(p.XP),
                  static_cast<int>(p.boosterType), static_cast<long long>(p.pointsToLeaderboard),
                  static_cast<long long>(p.dateLastPlayed.ticks), p.extraCashBoosterCounter,
                  static_cast<double>(p.maxTimeOfflineEarning), static_cast<double>(p.owedOfflineEarning()),
                  static_cast<int>(p.contractRewardOwed));
    text += line;
    for (const BuyButtonParamsToUnlock& r : p.buyButtonParamsToUnlock) {
        // Rows without a renovation add nothing. A row that still has a start time but is no
        // longer active is listed as "off", so a renovation ended without clearing its time can be
        // told from one that never began.
        if (r.unlockingIsActive || r.unlockSlotStartDateTime != 0)
            text += "renovation " + std::to_string(r.unlockSlotStartDateTime) + (r.unlockingIsActive ? " on\n" : " off\n");
    }
    // One letter for each entry that is bought and a dot for the others, so the position in the
    // line gives the index of a manager, upgrade or building that differs.
    for (bool b : p.managerIsBought) text += b ? 'M' : '.';
    for (bool b : p.upgreadeIsBought) text += b ? 'U' : '.';
    for (bool b : p.buildingMapIsBought) text += b ? 'B' : '.';
    text += '\n';
    for (std::size_t i = 0; i < p.slots.size() && i < 20; ++i) {  // the floors a player reaches
        const Slot& s = p.slots[i];
        std::snprintf(line, sizeof line, "%zu: %d %d %d %.9g %.9g %.9g %.9g %d %d ", i, s.level, s.isUnlocked,
                      static_cast<int>(s.managerType), static_cast<double>(s.milestoneProfitMultiplier),
                      static_cast<double>(s.upgradeProfitMultiplier), static_cast<double>(s.contractProfitMultiplier),
                      static_cast<double>(s.costReductionMultiplier), s.isProducing, p.slotsCounter[i]);
        text += line;
        for (bool b : s.hasUnlockedElemenet) text += b ? 'E' : '.';
        text += '\n';
    }
    return text;
}

// A record part way into the game: five floors open, levels, managers, cash and gold, and
// the last save two hours ago.
void PartWayIn(SimWorld& world) {
    PlayerManager& p = world.player();
    for (int i = 0; i < 5; ++i) p.GetSlot(i).SetUnlocked();
    p.GetSlot(0).UpdateLevelBy(30);
    p.GetSlot(3).UpdateLevelBy(12);
    p.HireManager(0);
    p.HireManager(1);
    p.HireManager(3);
    p.cash = 5e8f;
    p.gold = 500;
    // The save comes before the clock moves. In the other order no time would have passed since
    // the last save, and the offline earnings acts would have nothing to collect.
    p.OnSaveToDisk();
    world.clock().Advance(7200);
}

// Slots count from 0 and PartWayIn opens 0 to 4, so this is the first floor still locked.
constexpr int kNextFloor = 5;

// A buy row made by hand, with its price and timer read from the floor itself. It works on the
// current PlayerManager instance, so the world under test must be alive when this is called.
BuySlotPanel* Row(int floor) {
    auto* row = engine::Object::Create("Row")->AddComponent<BuySlotPanel>();
    row->index = floor;
    row->record = PlayerManager::instance();
    row->timerToUnlock = row->record->GetSlot(floor).timerToUnlock();
    row->cost = row->record->GetSlot(floor).costToUnlock();
    return row;
}

// The buy row's purchase, then its unlock button once the renovation is over or was cut short.
void GameBuys(PlayerManager& p, BuySlotPanel* row) {
    // The price is taken here as a step of its own; ShowTimerToUnlockUI then starts the renovation
    // on the row.
    p.DecrementCashBy(p.GetSlot(row->index).costToUnlock());
    row->ShowTimerToUnlockUI();
}
// Needs the same row that went through GameBuys, because the row carries the state of the
// renovation from one step to the next.
void GameUnlocks(PlayerManager& p, BuySlotPanel* row) {
    row->SetUpUnlockingIsActive();
    p.GetSlot(row->index).SetUnlocked();
}

// A GameManager with no scene around it, which is enough for the extra-cash button and the bonus
// drone.
GameManager* BareGameManager() { return engine::Object::Create("GameManager")->AddComponent<GameManager>(); }

// A tap on the bonus drone whose draw falls on the given side (six in ten ask for a break).
void GameTapsBonus(bool askForBreak) {
    auto* canvas = engine::Object::Create("Canvas");
    auto* label = engine::Object::Create("BonusText")->AddComponent<engine::Label>();
    engine::Object* drone = engine::Object::Create("RandomBonus");
    auto* bonus = drone->AddComponent<RandomBonus>();
    bonus->canvas = canvas;
    bonus->bonusCashText = label;
    bonus->gameManager = BareGameManager();
    bonus->canBeClickable = true;
    std::uint32_t seed = 0;
    // Tries seeds from 0 up until the first draw falls on the wanted side. With askForBreak true a
    // draw of 5 ends the search and a 6 goes on; with false it is the other way round.
    for (;; ++seed) {
        engine::Random::Seed(seed);
        if ((engine::Random::Range(0, 10) <= 5) == askForBreak) break;
    }
    // The search used up the draw, so the same seed is set again and the tap meets the number just
    // tested. This relies on the tap's first draw being this one.
    engine::Random::Seed(seed);
    bonus->ClickedAction();
    // On the other side the tap alone pays, so there is nothing more to call.
    if (askForBreak) bonus->AddCashAfterAds();  // "yes", and the break's reward
}

// The contract goes through first and the reward is added to the record it leaves; swapping the
// two would apply the reward before the contract's changes. Callers that take another reward than
// the manager pass 0 as the index.
void GameSigns(int reward, int managerIndex) {
    auto* panel = engine::Object::Create("Office")->AddComponent<ContractPanel>();
    panel->ContractFunctionBackend();
    auto* popup = engine::Object::Create("AfterContract")->AddComponent<AfterContractPopup>();
    popup->managerIndex = managerIndex;
    popup->OnGetProfit(reward);
}

// The manager the simulator's reward popup draws first for a seed.
int FirstDraw(std::uint32_t seed) {
    // The C++ standard fixes the output of std::mt19937 for a given seed, so this index is the
    // same on every platform. It matches the simulator only while that one takes its first draw
    // from the same generator in the same way.
    std::mt19937 random(seed);
    return static_cast<int>(random() % AfterContractPopup::kManagersToDrawFrom);
}

// One act told twice: `sim` does it through the simulator, `game` through the game's own classes.
// Both start from the same prepared record and must leave the same snapshot.
struct Act {
    const char* name;
    SimOptions options;
    std::function<void(Simulator&)> sim;
    std::function<void(PlayerManager&)> game;
};

SimOptions With(bool boosters, SimOptions::Reward reward = SimOptions::Reward::Best) {
    SimOptions o;
    o.boosters = boosters;
    o.advertSeconds = 0;  // the break's reward arrives at once
    o.reward = reward;
    // The manager act below passes this same number to FirstDraw, so the two have to change
    // together.
    o.seed = 5;
    return o;
}

// Plays one side of an act in a world of its own and returns text, so the world is gone before the
// other side builds its own. That keeps the current PlayerManager instance unambiguous.
std::string After(const Act& act, bool game) {
    SimWorld world(Shipped());
    PartWayIn(world);
    // Made for the game's side too, so whatever the constructor does to the record happens on both
    // sides and can't show up as a difference.
    Simulator simulator(world, act.options);
    if (game) act.game(world.player());
    else act.sim(simulator);
    return Snapshot(world.player());
}

TEST(Simulator, EachActOfItsPlayerLeavesTheRecordTheGamesOwnCodeLeaves) {
    const std::vector<Act> acts{
        {"a floor bought: paid, its renovation started", With(false),
         [](Simulator& s) { s.StartRenovation(kNextFloor); },
         [](PlayerManager& p) { GameBuys(p, Row(kNextFloor)); }},
        {"a renovation finished with gold at once and the floor opened", With(false),
         [](Simulator& s) {
             s.StartRenovation(kNextFloor);
             // A failed ASSERT leaves just this lambda. The snapshot is still taken and compared,
             // so one broken step may be reported twice.
             ASSERT_TRUE(s.FinishRenovationWithGold());
             s.FinishRenovation();
         },
         [](PlayerManager& p) {
             BuySlotPanel* row = Row(kNextFloor);
             GameBuys(p, row);
             row->Update();  // a frame of the row: its timer
             auto* popup = engine::Object::Create("Finish")->AddComponent<RepairFinishPopup>();
             popup->ShowPopup(row, p.GetSlot(kNextFloor).timerToUnlock());
             popup->FinishButton_OnPressed();
             // The popup marks the row as finished early; only then may the floor be opened
             // without waiting for the timer.
             ASSERT_TRUE(row->afterBooster);
             GameUnlocks(p, row);
         }},
        {"a renovation finished by a sponsored break", With(true),
         [](Simulator& s) {
             s.StartRenovation(kNextFloor);
             s.FinishRenovationWithAdvert();
             s.FinishRenovation();
         },
         [](PlayerManager& p) {
             BuySlotPanel* row = Row(kNextFloor);
             GameBuys(p, row);
             // Called directly in place of a watched break. The simulator's side needs no waiting
             // either, since With sets the break's length to 0.
             row->FinishRenovationEarly();
             GameUnlocks(p, row);
         }},
        {"an extra-cash payout", With(false), [](Simulator& s) { s.UseExtraCash(); },
         [](PlayerManager&) { BareGameManager()->OnADSBoosterExtraCashButtonPressed(); }},
        {"the bonus drone paying at once", With(false), [](Simulator& s) { s.TapRandomBonus(9); },
         [](PlayerManager&) { GameTapsBonus(false); }},
        {"the bonus drone paying after a break", With(true), [](Simulator& s) { s.TapRandomBonus(0); },
         [](PlayerManager&) { GameTapsBonus(true); }},
        {"offline earnings doubled by a break", With(true), [](Simulator& s) { s.CollectOfflineEarnings(); },
         [](PlayerManager& p) {
             // The amount is worked out once and stored in the record as owed; the popups below
             // take it from there. The two hours set up by PartWayIn are what it pays for.
             p.OweOfflineEarning(p.DetermineEarningSinceLastPlay());  // the controller's offer
             auto* welcome = engine::Object::Create("Welcome")->AddComponent<OfflineEarning>();
             welcome->Initialize(p.owedOfflineEarning());
             welcome->ExitAndWatchADButtonPressed();
             auto* doubled = engine::Object::Create("Doubled")->AddComponent<OfflineEarningDoubleAfterADSPopup>();
             // The second popup is linked to the first and shown its value before the payout,
             // because it doubles the amount the welcome popup worked out.
             doubled->offlineEarning = welcome;
             doubled->Show(welcome->GetCalculatedOfflineEarningValue());
             doubled->Func_AddOfflineEarningValue();
         }},
        {"offline earnings collected without a break", With(false), [](Simulator& s) { s.CollectOfflineEarnings(); },
         [](PlayerManager& p) {
             p.OweOfflineEarning(p.DetermineEarningSinceLastPlay());
             auto* welcome = engine::Object::Create("Welcome")->AddComponent<OfflineEarning>();
             welcome->Initialize(p.owedOfflineEarning());
             // Leaving by the plain exit pays the owed amount once, with no second popup.
             welcome->ExitButtonPressed();
         }},
        {"a cost-cutting manager hired", With(false), [](Simulator& s) { s.Hire(100); },
         [](PlayerManager& p) {
             const ManagerData& data = GameData::instance->GetDataForManager(100);
             // Hiring and paying are two steps here, so the price is taken from the cash on the
             // next line.
             HireManager(100, data, p, nullptr);
             p.DecrementCashBy(data.cost);
         }},
        {"a contract, then the hour more offline", With(false, SimOptions::Reward::OfflineHour),
         [](Simulator& s) { s.SignContract(); },
         [](PlayerManager&) { GameSigns(AfterContractPopup::kOfflineHourReward, 0); }},
        {"a contract, then the gold", With(false, SimOptions::Reward::Gold), [](Simulator& s) { s.SignContract(); },
         [](PlayerManager&) { GameSigns(AfterContractPopup::kGoldReward, 0); }},
        {"a contract, then the manager", With(false, SimOptions::Reward::Manager),
         [](Simulator& s) { s.SignContract(); },
         [](PlayerManager&) { GameSigns(AfterContractPopup::kManagerReward, FirstDraw(5)); }},
        {"a contract during a renovation, which it ends", With(false, SimOptions::Reward::Gold),
         [](Simulator& s) {
             s.StartRenovation(kNextFloor);
             s.SignContract();
         },
         [](PlayerManager& p) {
             // No GameUnlocks follows: the renovation is still running when the contract is
             // signed, and the signing itself has to end it in the same way on both sides.
             GameBuys(p, Row(kNextFloor));
             GameSigns(AfterContractPopup::kGoldReward, 0);
         }},
    };
    for (const Act& act : acts) {
        // The snapshot of a world in which no act took place. If both sides did nothing they would
        // agree with each other, and this is what catches it.
        const std::string before = [] {
            SimWorld world(Shipped());
            PartWayIn(world);
            return Snapshot(world.player());
        }();
        const std::string sim = After(act, false);
        EXPECT_NE(sim, before) << act.name << ": the act must change something";
        EXPECT_EQ(sim, After(act, true)) << act.name;
    }
}

TEST(Simulator, TheDailyRewardFollowsTheGamesStreakAcrossDays) {
    // Days between two visits: the same day pays nothing, the next goes on with the streak,
    // a missed day starts it again.
    const std::vector<int> gaps{0, 1, 1, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    std::vector<float> sim, game;
    {
        SimWorld world(Shipped());
        Simulator simulator(world, SimOptions{});
        for (int gap : gaps) {
            // Whole days keep the time of day, so each gap crosses exactly that many midnights.
            world.clock().Advance(gap * 86400.0);
            simulator.ClaimDailyReward();
            sim.push_back(world.player().gold);
        }
    }
    {
        engine::Harness h;
        PlayerManager player(PlayerManager::Empty{});
        // The gold is compared as running totals, so this record must start with the same 50 as
        // the simulator's player.
        player.gold = 50;
        for (int gap : gaps) {
            h.clock().Advance(gap * 86400.0);
            DailyReward::Claim(player);
            game.push_back(player.gold);
        }
    }
    EXPECT_EQ(sim, game);
}

TEST(Simulator, PlaysOnlyTheFloorsOfTheBuildingsThatAreNotCovered) {
    SimOptions options;
    options.hours = 30;
    SimWorld world(Shipped());
    Simulator simulator(world, options);
    simulator.Run();
    const PlayerManager& p = world.player();
    for (std::size_t i = 0; i < p.slots.size(); ++i) {
        // Ten floors to a building, counted from 0: slot 19 gives 1 and slot 20 gives 2, the first
        // building past the two that can be played.
        if (static_cast<int>(i) / 10 >= MapPopup::kLastPlayableBuilding) {
            EXPECT_FALSE(p.slots[i].isUnlocked) << "floor " << i << " is covered on screen";
        }
    }
    for (int b = MapPopup::kLastPlayableBuilding; b < static_cast<int>(p.buildingMapIsBought.size()); ++b)
        EXPECT_FALSE(p.buildingMapIsBought[static_cast<std::size_t>(b)]) << "building " << b + 1;
    bool opened20 = false;
    // Index 19 is the twentieth floor, the last one of the second building. Without this check a
    // simulator that hardly opened anything would pass the two loops above.
    for (const SimEvent& e : simulator.result().events) opened20 |= e.kind == SimEvent::Kind::Floor && e.index == 19;
    EXPECT_TRUE(opened20) << "both playable buildings should be opened in 30 hours";
}

TEST(Simulator, TheEagerPlayerSignsAtEachTargetAndThePaybackOneOnlyWhenItsEstimateAllows) {
    SimOptions options;
    options.hours = 8;
    for (const auto signing : {SimOptions::Signing::Eager, SimOptions::Signing::Payback, SimOptions::Signing::Never}) {
        options.signing = signing;
        SimWorld world(Shipped());
        Simulator simulator(world, options);
        simulator.Run();
        const SimResult& r = simulator.result();
        // Below zero means no target seen yet; event times start at 0 or later, so the first
        // Target event sets it and later ones leave it alone.
        double targetAt = -1;
        for (const SimEvent& e : r.events) {
            if (e.kind == SimEvent::Kind::Target && targetAt < 0) targetAt = e.at;
        }
        ASSERT_GE(targetAt, 0) << "the first target is reached within 8 hours";
        if (signing == SimOptions::Signing::Eager) {
            ASSERT_FALSE(r.contracts.empty());
            // Compared exactly, so the contract must carry the same time as the target event and
            // not that of a later step.
            EXPECT_EQ(r.contracts.front().at, targetAt) << "signed the moment the office allows it";
        } else if (signing == SimOptions::Signing::Never) {
            EXPECT_TRUE(r.contracts.empty());
        } else {
            // No contract at all is a valid outcome for this player, who may wait out the eight
            // hours. Any that is signed must come strictly after the first target.
            for (const SimContract& c : r.contracts) {
                EXPECT_GT(c.at, targetAt);
                // An estimate that is infinite or not a number means the contract would never pay
                // for itself, and must not lead to a signing.
                EXPECT_TRUE(std::isfinite(c.estimatedPayback));
            }
        }
    }
}

TEST(Simulator, TheStretchesBehindAnotherRunAreTheTimesItEarnsLessAtTheSameMoment) {
    auto run = [](std::vector<std::pair<double, double>> points) {
        SimResult r;
        // Points are written in hours and stored in seconds. Cash and the remaining fields stay 0,
        // since income over time is what is compared here.
        for (const auto& [hours, income] : points) r.samples.push_back({hours * 3600, 0, income, income, 0, 0, 0});
        return r;
    };
    const SimResult steady = run({{0, 1}, {1, 10}, {2, 100}, {3, 1000}, {4, 10000}, {5, 10000}});
    // Level at first, behind from 1 h to 3 h, ahead, then behind again to its end.
    const SimResult signer = run({{0, 1}, {1, 5}, {2, 50}, {3, 5000}, {4, 9000}, {5, 9000}});
    // At 1 h it earns 5 against 10 and at 2 h 50 against 100, but at 3 h 5000 against 1000. The
    // first stretch therefore ends at the sample where the run is no longer behind.
    const auto stretches = BehindStretches(signer, steady);
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0], std::make_pair(3600.0, 3 * 3600.0));
    // Still behind at the last sample, 9000 against 10000, so the stretch is closed at the end of
    // the run, 18,000 s.
    EXPECT_EQ(stretches[1], std::make_pair(4 * 3600.0, 5 * 3600.0));
    // Equal income is not behind, so a run compared with itself has no stretches.
    EXPECT_TRUE(BehindStretches(steady, steady).empty());
}

}  // namespace
