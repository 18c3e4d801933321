// storeys-sim: plays the whole game headless on the game's own economy code, far faster
// than real time, and reports its pace.
//
//   storeys-sim [--strategy greedy|idle] [--hours H] [--check-every HOURS] [--session MINUTES]
//               [--taps-per-second R] [--boosters on|off] [--seed N] [--catalogue PATH]
//               [--csv FILE] [--chart FILE.svg]
//
// greedy plays without a break and buys whatever adds the most income per cash spent,
// saving for the next floor, building or contract when it is nearer than the purchase
// would pay back. idle comes back every few hours, collects the offline earnings, plays a
// short visit and leaves.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "simulator.h"

namespace {

struct Args {
    SimOptions sim;
    std::string catalogue = GameData::CataloguePath();
    std::string csv;
    std::string chart;
};

bool Number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && value >= 0;
}

bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        double n = 0;
        if (arg == "--strategy" && std::string(value) == "greedy") a.sim.strategy = SimOptions::Strategy::Greedy;
        else if (arg == "--strategy" && std::string(value) == "idle") a.sim.strategy = SimOptions::Strategy::Idle;
        else if (arg == "--hours" && Number(value, n)) a.sim.hours = n;
        else if (arg == "--check-every" && Number(value, n) && n > 0) a.sim.checkEveryHours = n;
        else if (arg == "--session" && Number(value, n)) a.sim.sessionMinutes = n;
        else if (arg == "--taps-per-second" && Number(value, n)) a.sim.tapsPerSecond = n;
        else if (arg == "--boosters" && (std::string(value) == "on" || std::string(value) == "off"))
            a.sim.boosters = std::string(value) == "on";
        else if (arg == "--seed" && Number(value, n) && n <= 4294967295.0) a.sim.seed = static_cast<std::uint32_t>(n);
        else if (arg == "--catalogue") a.catalogue = value;
        else if (arg == "--csv") a.csv = value;
        else if (arg == "--chart") a.chart = value;
        else return false;
    }
    return true;
}

}  // namespace

constexpr const char* kUsage =
    "usage: storeys-sim [--strategy greedy|idle] [--hours H] [--check-every HOURS] "
    "[--session MINUTES] [--taps-per-second R] [--boosters on|off] [--seed N] "
    "[--catalogue PATH] [--csv FILE] [--chart FILE.svg] | --help | --version\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("storeys-sim " STOREYS_VERSION);
        return 0;
    }
    Args args;
    if (!Parse(argc, argv, args)) {
        std::fputs(kUsage, stderr);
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

    SimWorld world(*load.catalogue);
    Simulator simulator(world, args.sim);
    simulator.Run();
    PrintReport(simulator.result(), args.sim, stdout);
    int status = 0;
    if (!args.csv.empty() && !WriteCsv(simulator.result(), args.csv)) {
        std::fprintf(stderr, "storeys-sim: cannot write %s\n", args.csv.c_str());
        status = 1;
    }
    if (!args.chart.empty() && !WriteChart(simulator.result(), args.sim, args.chart)) {
        std::fprintf(stderr, "storeys-sim: cannot write %s\n", args.chart.c_str());
        status = 1;
    }
    return status;
}
