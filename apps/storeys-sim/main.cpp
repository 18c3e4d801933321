// storeys-sim: plays the whole game headless on the game's own code, far faster than real
// time, and reports its pace.
//
//   storeys-sim [--strategy greedy|idle] [--sign payback|eager|never|all] [--hours H]
//               [--check-every HOURS] [--session MINUTES] [--taps-per-second R]
//               [--boosters on|off] [--advert-gap MINUTES] [--gold on|off]
//               [--random-bonus on|off] [--reward best|offline|gold|manager] [--seed N]
//               [--catalogue PATH] [--csv FILE] [--chart FILE.svg]
//
// greedy plays without a break and buys whatever adds the most income per cash spent,
// saving for the next floor, building or contract when it is nearer than the purchase
// would pay back. idle comes back every few hours, collects the offline earnings, plays a
// short visit and leaves. --sign all (the default) plays the three ways of signing
// contracts one after the other, reports the first in full and compares them; the CSV and
// the chart are of the first.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: storeys-sim [--strategy greedy|idle] [--sign payback|eager|never|all] [--hours H] "
    "[--check-every HOURS] [--session MINUTES] [--taps-per-second R] [--boosters on|off] "
    "[--advert-gap MINUTES] [--gold on|off] [--random-bonus on|off] [--reward best|offline|gold|manager] "
    "[--seed N] [--catalogue PATH] [--csv FILE] [--chart FILE.svg]\n";

struct Args {
    SimOptions sim;
    bool allSignings = true;
    std::string catalogue = GameData::CataloguePath();
    std::string csv;
    std::string chart;
};

bool Number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value) && value >= 0;
}

// Reads the options; on a bad one, `error` says which and why.
bool Parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            error = "'" + arg + "' is not an option (options start with --)";
            return false;
        }
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        auto bad = [&](const std::string& why) {
            error = arg + " " + value + ": " + why;
            return false;
        };
        auto onOff = [&](bool& flag) {
            if (value != "on" && value != "off") return bad("must be on or off");
            flag = value == "on";
            return true;
        };
        double n = 0;
        const bool number = Number(value, n);
        if (arg == "--strategy") {
            if (value == "greedy") a.sim.strategy = SimOptions::Strategy::Greedy;
            else if (value == "idle") a.sim.strategy = SimOptions::Strategy::Idle;
            else return bad("must be greedy or idle");
        } else if (arg == "--sign") {
            a.allSignings = value == "all";
            if (value == "payback" || value == "all") a.sim.signing = SimOptions::Signing::Payback;
            else if (value == "eager") a.sim.signing = SimOptions::Signing::Eager;
            else if (value == "never") a.sim.signing = SimOptions::Signing::Never;
            else return bad("must be payback, eager, never or all");
        } else if (arg == "--reward") {
            if (value == "best") a.sim.reward = SimOptions::Reward::Best;
            else if (value == "offline") a.sim.reward = SimOptions::Reward::OfflineHour;
            else if (value == "gold") a.sim.reward = SimOptions::Reward::Gold;
            else if (value == "manager") a.sim.reward = SimOptions::Reward::Manager;
            else return bad("must be best, offline, gold or manager");
        } else if (arg == "--hours") {
            if (!number || n > 24 * 366 * 10) return bad("must be a number of hours from 0 to 87840");
            a.sim.hours = n;
        } else if (arg == "--check-every") {
            if (!number || n <= 0) return bad("must be a number of hours above 0");
            a.sim.checkEveryHours = n;
        } else if (arg == "--session") {
            if (!number) return bad("must be a number of minutes, 0 or more");
            a.sim.sessionMinutes = n;
        } else if (arg == "--taps-per-second") {
            if (!number || n > 60) return bad("must be a number from 0 to 60");
            a.sim.tapsPerSecond = n;
        } else if (arg == "--advert-gap") {
            if (!number) return bad("must be a number of minutes, 0 or more");
            a.sim.advertGapMinutes = n;
        } else if (arg == "--boosters") {
            if (!onOff(a.sim.boosters)) return false;
        } else if (arg == "--gold") {
            if (!onOff(a.sim.gold)) return false;
        } else if (arg == "--random-bonus") {
            if (!onOff(a.sim.randomBonus)) return false;
        } else if (arg == "--seed") {
            if (!number || n != std::floor(n) || n > 4294967295.0) return bad("must be a whole number from 0 to 4294967295");
            a.sim.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--catalogue") {
            a.catalogue = value;
        } else if (arg == "--csv") {
            a.csv = value;
        } else if (arg == "--chart") {
            a.chart = value;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

SimResult RunOne(const Catalogue& catalogue, const SimOptions& options) {
    SimWorld world(catalogue);
    Simulator simulator(world, options);
    simulator.Run();
    return simulator.result();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!Parse(argc, argv, args, error)) {
        std::fprintf(stderr, "storeys-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const CatalogueLoad load = LoadCatalogueFile(args.catalogue);
    if (!load.ok()) {
        std::fprintf(stderr, "%s\n", load.error.c_str());
        return 1;
    }
    engine::Log::SetSink([](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Plain)
            std::fprintf(stderr, "%s\n", line.text.c_str());
    });

    std::vector<std::pair<SimOptions, SimResult>> runs;
    std::vector<SimOptions::Signing> signings{args.sim.signing};
    if (args.allSignings) signings = {SimOptions::Signing::Payback, SimOptions::Signing::Eager, SimOptions::Signing::Never};
    for (const SimOptions::Signing signing : signings) {
        SimOptions options = args.sim;
        options.signing = signing;
        runs.emplace_back(options, RunOne(*load.catalogue, options));
    }
    PrintReport(runs.front().second, runs.front().first, stdout);
    if (runs.size() > 1) PrintComparison(runs, stdout);
    int status = 0;
    if (!args.csv.empty() && !WriteCsv(runs.front().second, args.csv)) {
        std::fprintf(stderr, "storeys-sim: cannot write %s\n", args.csv.c_str());
        status = 1;
    }
    if (!args.chart.empty() && !WriteChart(runs.front().second, runs.front().first, args.chart)) {
        std::fprintf(stderr, "storeys-sim: cannot write %s\n", args.chart.c_str());
        status = 1;
    }
    return status;
}
