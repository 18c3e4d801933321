// The desktop program's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/sponsored_break.h"

namespace desktop {

struct Options {
    std::filesystem::path dataDir;        // empty: the default data directory
    std::filesystem::path contentDir;     // empty: the default content folder
    std::filesystem::path script;
    std::filesystem::path screenshotDir = ".";
    std::optional<std::int64_t> clockStartUtcTicks;  // a fake device clock from this instant
    bool headless = false;
    std::optional<double> seconds;        // --headless: simulated seconds to run, then quit
    int windowWidth = 0, windowHeight = 0;
    std::string scene;                    // empty: the first scene
    std::string remoteConfigUrl;          // empty: $STOREYS_REMOTE_CONFIG, else the stored one
    std::string rankingUrl;               // empty: $STOREYS_RANKING, else the stored one
    std::string renderer = "auto";        // auto, software or accelerated
    SponsoredBreakService::Mode adverts = SponsoredBreakService::Mode::ready;
    bool developer = false;               // the developer's aids: cash button, keys Space, Z, X
    bool verbose = false;                 // the whole log on stderr, not only what is wrong
    bool help = false;
    bool version = false;
};

// The options, or nullopt with `error` naming the offending argument.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// One line for each option.
std::string Usage();
// "storeys 0.1.0" and a new line.
std::string VersionText();

// "2025-01-01T12:00:00Z", "2025-01-01T12:00", "2025-01-01" (UTC) as ticks.
std::optional<std::int64_t> ParseUtcInstant(const std::string& text);

}  // namespace desktop
