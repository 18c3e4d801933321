// The real game killed (SIGKILL) at moments spread across each flow that moves a player's
// value, and started again: what was paid for is there or was not paid, nothing is paid
// twice, and nothing owed is forgotten. Each flow starts from a prepared save, plays a script
// headless to a normal quit once for reference, then is killed at moments spread over the
// time that run took; after each kill a short run starts the game again and quits, and the
// save it leaves is checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kTimedKills = 6;
constexpr const char* kClockStart = "2025-01-01T12:00:00Z";
constexpr const char* kHourLater = "2025-01-01T13:00:00Z";
// The clock's start in the save's ticks, and two hours later.
constexpr std::int64_t kStartTicks = 638713296000000000;
constexpr std::int64_t kTwoHoursAway = kStartTicks + 7200LL * 10'000'000;

// Runs a program to its end (or kills it `killAfter` seconds after its start), its output to
// `out` (or nowhere); the exit status, or -SIGKILL when it was killed.
int Run(const std::vector<std::string>& args, const fs::path& out = "/dev/null", double killAfter = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* to = std::fopen(out.c_str(), "w");
        if (to != nullptr) dup2(fileno(to), STDOUT_FILENO);
        std::FILE* quiet = std::fopen("/dev/null", "w");
        if (quiet != nullptr) dup2(fileno(quiet), STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    // A run that hangs is killed after a minute, and fails.
    const double limit = killAfter >= 0 ? killAfter : 60.0;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= limit) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return killAfter >= 0 ? -SIGKILL : -2;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// A float of the save's JSON form, exactly: its bits.
float F(const json& value) {
    if (value.is_number()) return value.get<float>();
    return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(value.at("bits").get<std::string>(), nullptr, 16)));
}

// The game and its save tool, and a scratch folder for the runs.
struct Game {
    fs::path game = STOREYS_GAME, tool = STOREYS_SAVE_TOOL;
    fs::path scratch;
    Game() {
        char pattern[] = "/tmp/storeys-kills-XXXXXX";
        scratch = mkdtemp(pattern) != nullptr ? fs::path(pattern) : fs::path();
    }
    ~Game() {
        std::error_code ec;
        if (!scratch.empty()) fs::remove_all(scratch, ec);
    }

    int Play(const fs::path& dir, const std::string& script, const char* clock = kClockStart, double killAfter = -1) {
        const fs::path file = dir.string() + ".script";
        Write(file, script);
        return Run({game, "--headless", "--scene", "Main", "--data-dir", dir, "--clock-start", clock, "--script", file},
                   "/dev/null", killAfter);
    }
    // The game started again and quit at once.
    int Restart(const fs::path& dir, const char* clock) {
        return Run({game, "--headless", "--seconds", "1", "--scene", "Main", "--data-dir", dir, "--clock-start", clock});
    }
    json Dump(const fs::path& dir) {
        const fs::path out = dir.string() + ".json";
        if (Run({tool, "dump", dir / "PlayerManager"}, out) != 0) return {};
        return json::parse(Read(out), nullptr, false);
    }
    bool Load(const fs::path& dir, const json& record) {
        const fs::path in = dir.string() + ".in.json";
        Write(in, record.dump());
        return Run({tool, "from-json", in, dir / "PlayerManager"}) == 0;
    }
};

std::string Describe(const json& r) {
    std::ostringstream s;
    s << "cash " << F(r["cash"]) << ", gold " << F(r["gold"]) << ", level " << r["level"];
    return s.str();
}

// One flow: the save it starts from, what the player does, and what may be found after a kill.
struct Flow {
    const char* name;
    std::function<void(json&)> seed;
    std::string script;
    // The restart's clock: an hour later, unless the time away would itself pay.
    const char* restartClock = kHourLater;
    // Empty when `found` conserves the value between the start and the reference's end.
    std::function<std::string(const json& start, const json& end, const json& found)> check;
    // Some value has moved since the start (by default: the cash, the gold or the level).
    std::function<bool(const json& start, const json& end, const json& found)> moved =
        [](const json& start, const json&, const json& found) { return Describe(start) != Describe(found); };
};

// The returning player's first steps: the day's reward, so that later runs open on the main
// screen (the same day, so the reward is not due again).
constexpr const char* kClaimTheDay = "wait 2\npress Popups/DailyRewardPopup/Panel/Claim\nwait 1\nquit\n";


void Play(const Flow& flow) {
    Game g;
    ASSERT_FALSE(g.scratch.empty());
    const fs::path base = g.scratch / "base";
    ASSERT_EQ(g.Restart(base, kClockStart), 0) << "a first run to make the save";
    json record = g.Dump(base);
    ASSERT_TRUE(record.is_object());
    flow.seed(record);
    ASSERT_TRUE(g.Load(base, record));
    ASSERT_EQ(g.Play(base, kClaimTheDay), 0);
    fs::remove(base / "PlayerManager.backup");
    const json start = g.Dump(base);

    // The moments are spread from late in the start-up to the script's end.
    const fs::path idle = g.scratch / "idle";
    fs::copy(base, idle);
    auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(g.Play(idle, "quit\n"), 0);
    const double startUp = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();

    const fs::path reference = g.scratch / "reference";
    fs::copy(base, reference);
    before = std::chrono::steady_clock::now();
    ASSERT_EQ(g.Play(reference, flow.script), 0) << flow.name << ": the script plays to its end";
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    ASSERT_EQ(g.Restart(reference, flow.restartClock), 0);
    const json end = g.Dump(reference);
    ASSERT_TRUE(end.is_object());
    ASSERT_EQ(flow.check(start, end, end), "") << flow.name << ": the reference's own end";
    ASSERT_NE(Describe(start), Describe(end)) << flow.name << ": the script moves no value";

    // The moments: after each step of the script and halfway through each longer wait, by
    // the script's own "kill" step; then a few at times spread over the run from outside,
    // which may also land inside a save being written.
    std::vector<std::string> lines;
    for (std::istringstream in(flow.script); std::getline(in, lines.emplace_back());) {
    }
    lines.pop_back();
    std::vector<std::string> moments;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string cut;
        for (std::size_t j = 0; j < i; ++j) cut += lines[j] + "\n";
        if (lines[i].rfind("wait ", 0) == 0 && std::stod(lines[i].substr(5)) >= 0.4) {
            moments.push_back(cut + "wait " + std::to_string(std::stod(lines[i].substr(5)) / 2) + "\nkill\n");
        }
        moments.push_back(cut + lines[i] + "\nkill\n");
    }
    int moved = 0;  // kills after which some value had moved
    auto after = [&](const fs::path& dir, const std::string& when) {
        ASSERT_EQ(g.Restart(dir, flow.restartClock), 0) << flow.name << ": killed " << when << ", the game starts";
        const json found = g.Dump(dir);
        ASSERT_TRUE(found.is_object()) << flow.name << ": killed " << when << ", the save reads";
        moved += flow.moved(start, end, found);
        EXPECT_EQ(flow.check(start, end, found), "") << flow.name << ": killed " << when << "; " << Describe(found);
    };
    for (std::size_t m = 0; m < moments.size(); ++m) {
        const fs::path dir = g.scratch / ("step-" + std::to_string(m));
        fs::copy(base, dir);
        ASSERT_EQ(g.Play(dir, moments[m]), -SIGKILL) << flow.name << ": the script's kill step\n" << moments[m];
        after(dir, "after\n" + moments[m]);
    }
    EXPECT_GT(moved, 0) << flow.name << ": no kill came after the value moved";
    EXPECT_LT(moved, static_cast<int>(moments.size())) << flow.name << ": no kill came before the value moved";
    for (int moment = 0; moment < kTimedKills; ++moment) {
        const double at = startUp * 0.75 + (took - startUp * 0.75) * (moment + 0.5) / kTimedKills;
        const fs::path dir = g.scratch / ("timed-" + std::to_string(moment));
        fs::copy(base, dir);
        g.Play(dir, flow.script, kClockStart, at);
        after(dir, "at " + std::to_string(at) + " s of " + std::to_string(took) + " s");
    }
    std::cout << flow.name << ": " << moments.size() << " kill moments by the script (" << moved
              << " after some value moved), " << kTimedKills << " more from outside over " << took << " s\n";
}

// The offline earnings a save owes; NaN when the stored value is no float.
float Owed(const json& r) {
    const std::uint64_t bits = r["lastTimerStartUpdateForDailyReward"];
    return bits > 0xFFFF'FFFFu ? std::nanf("") : std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}
// The cash the reference run won: the offer twice, and a little the bar earned meanwhile.
float Won(const json& start, const json& end) { return F(end["cash"]) - F(start["cash"]); }

bool Same(const json& a, const json& b, const char* field) { return F(a[field]) == F(b[field]); }

std::string Either(bool before, bool after, const char* what) {
    return before || after ? "" : std::string("neither as before nor as after: ") + what;
}

constexpr const char* kUpgradeRow = "Canvas/FloorList/Viewport/Content/SlotPanel_Bar/UpgradeButton";

TEST(ValueKills, ALevelBought) {
    Play({.name = "a level bought",
          .seed = [](json& r) { r["cash"] = 1000; },
          .script = std::string("wait 1\npress ") + kUpgradeRow +
                    "\nwait 0.5\npress Popups/UpgradeEachFloorPopup/Panel/UpgradeButton\nwait 0.2\npause\nresume\nwait 2\n"
                    "press Popups/UpgradeEachFloorPopup/Panel/CloseButton\nwait 2\nquit\n",
          .check = [](const json& start, const json& end, const json& found) {
              const bool before = found["slots"][0]["level"] == start["slots"][0]["level"] && Same(found, start, "cash");
              const bool after = found["slots"][0]["level"] == end["slots"][0]["level"] && Same(found, end, "cash");
              return Either(before, after, "the bar's level and the cash");
          }});
}

TEST(ValueKills, AManagerHired) {
    constexpr const char* kRow = "Popups/ManagersPopup/Panel/List/Viewport/Content/ManagerPanel_1/BuyByGoldButton";
    Play({.name = "a manager hired",
          .seed = [](json& r) { r["gold"] = 1000; },
          .script = std::string("wait 1\npress Canvas/BottomBar/Managers\nwait 0.5\npress ") + kRow +
                    "\nwait 0.2\npause\nresume\nwait 2\npress Popups/ManagersPopup/Panel/Close\nwait 2\nquit\n",
          .check = [](const json& start, const json& end, const json& found) {
              const bool hired = found["managerIsBought"][1];
              return Either(!hired && Same(found, start, "gold"), hired && Same(found, end, "gold"),
                            "the shop's manager and the gold");
          }});
}

TEST(ValueKills, ARenovationFinishedWithGold) {
    constexpr const char* kRow = "Canvas/FloorList/Viewport/Content/BuySlotPanel_Shop/";
    Play({.name = "a renovation finished with gold",
          .seed =
              [](json& r) {
                  r["gold"] = 1000;
                  // Bought at the clock's start, the shop's renovation runs.
                  r["buyButtonParamsToUnlock"][1]["unlockSlotStartDateTime"] = kStartTicks;
                  r["buyButtonParamsToUnlock"][1]["unlockingIsActive"] = true;
              },
          .script = std::string("wait 0.5\npress ") + kRow +
                    "RenovationPanel/FinishButton\nwait 0.4\npress Popups/RepairFinishPopup/Panel/Finish\nwait 0.3\n"
                    "pause\nresume\nwait 1.5\npress " + kRow + "UnlockButton\nwait 1\npause\nresume\nwait 2\nquit\n",
          .check = [](const json& start, const json& end, const json& found) {
              const json& renovation = found["buyButtonParamsToUnlock"][1];
              const bool open = found["slots"][1]["isUnlocked"];
              const bool running = renovation["unlockingIsActive"] &&
                                   renovation["unlockSlotStartDateTime"] == start["buyButtonParamsToUnlock"][1]["unlockSlotStartDateTime"];
              // Finished early: the stored start moved back by the renovation's whole time.
              const bool finished = renovation["unlockingIsActive"] &&
                                    renovation["unlockSlotStartDateTime"] < start["buyButtonParamsToUnlock"][1]["unlockSlotStartDateTime"];
              const bool opened = open && !renovation["unlockingIsActive"];
              return Either(running && !open && Same(found, start, "gold"),
                            (finished || opened) && Same(found, end, "gold"), "the shop's renovation and the gold");
          }});
}

TEST(ValueKills, OfflineEarningsDoubled) {
    Play({.name = "offline earnings doubled",
          .seed = [](json& r) { r["managerIsBought"][0] = true; },
          .script = "wait 1\npause\nclock-advance 7200\nresume\nwait 1\npause\nresume\nwait 0.5\n"
                    "press Popups/OfflineEarningPopup/Panel/DoubleUp\nwait 5.5\npress SponsoredBreak/Card/Button\n"
                    "wait 1\npress Popups/OfflineEarningDoubleAfterADSPopup/Panel/Collect\nwait 0.5\npause\nresume\n"
                    "wait 3\nquit\n",
          // Back at the start's time: the restart itself earns nothing more.
          .restartClock = kClockStart,
          .check = [](const json& start, const json& end, const json& found) -> std::string {
              // The bar earns a little by itself meanwhile; the offer is an hour of it.
              const float won = Won(start, end);
              const float offer = won / 2;
              const float gained = F(found["cash"]) - F(start["cash"]);
              const float owed = Owed(found);
              if (std::isnan(owed)) return "the owed amount is not a float";
              // Not offered yet while the save still dates the last play from before the two
              // hours away; once the return is saved, the offer is owed until paid.
              const bool away = found["dateLastPlayed"]["ticks"].get<std::int64_t>() < kTwoHoursAway;
              const bool owedInFull = owed > offer * 0.8f && owed < offer * 1.2f;
              const bool notPaid = gained < offer * 0.2f && ((owed == 0 && away) || owedInFull);
              const bool paidOnce = owed == 0 && gained > won * 0.9f && gained < won * 1.1f;
              return Either(notPaid, paidOnce, "the owed earnings and the cash");
          },
          .moved = [](const json& start, const json& end, const json& found) {
              return Owed(found) > 0 || F(found["cash"]) - F(start["cash"]) > Won(start, end) / 4;
          }});
}

TEST(ValueKills, AContractSignedAndItsReward) {
    Play({.name = "a contract signed and its reward",
          .seed =
              [](json& r) {
                  r["cash"] = 1500000000;
                  r["XP"] = 3.2;
              },
          .script = "wait 1\npress Canvas/BottomBar/Office\nwait 0.5\npress Popups/OfficePopup/Panel/ContractButton\n"
                    "wait 0.5\npress Popups/ConfirmationPopup/BigPanel/Yes\nwait 3.5\n"
                    "press Popups/AfterContractPopup/Panel/Reward2\nwait 0.5\npause\nresume\nwait 3\nquit\n",
          .check = [](const json& start, const json& end, const json& found) {
              const bool before = found["level"] == start["level"] && Same(found, start, "cash") && Same(found, start, "gold");
              const bool signed_ = found["level"] == end["level"] && F(found["cash"]) == 0;
              // The reward owed is kept as the reset's earliest date, and offered at each start.
              const bool owed = found["dateLastPlayed"]["ticks"] == 0;
              const bool rewardOwed = signed_ && owed && Same(found, start, "gold");
              const bool rewarded = signed_ && !owed && Same(found, end, "gold");
              return Either(before, rewardOwed || rewarded, "the contract, its reward and the gold");
          }});
}

TEST(ValueKills, ABuildingBought) {
    Play({.name = "a building bought",
          .seed =
              [](json& r) {
                  r["cash"] = 1e12;
                  for (int i = 0; i < 10; ++i) r["slots"][i]["isUnlocked"] = true;
              },
          .script = "wait 1\npress Canvas/BottomBar/Map\nwait 0.5\ntap 540 160\nwait 0.5\n"
                    "press Popups/MapPopup/Panel/Map/Building2/ForSale/Buy\nwait 0.5\n"
                    "press Popups/ConfirmationPopup/SmallPanel/Yes\nwait 0.5\npause\nresume\nwait 3\nquit\n",
          .check = [](const json& start, const json& end, const json& found) {
              const bool owned = found["buildingMapIsBought"][1];
              return Either(!owned && Same(found, start, "cash"), owned && Same(found, end, "cash"),
                            "building 2 and the cash");
          }});
}

}  // namespace
