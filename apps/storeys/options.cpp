// Command-line parsing of the desktop program.
#include "apps/storeys/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/utc_text.h"

namespace desktop {
namespace {

// The end check is what refuses trailing text: "540" passes, "540px" and "" do not. A number too
// large for an int comes back as an error in ec. Use out only after true, since "540px" has
// already stored 540 in it.
bool ToInt(const std::string& s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

}  // namespace

// Hands the reading to ParseUtcText and keeps only the tick count. Text it refuses becomes
// nullopt, which ParseOptions turns into a message of its own.
std::optional<std::int64_t> ParseUtcInstant(const std::string& text) {
    const auto instant = engine::ParseUtcText(text);
    if (!instant) return std::nullopt;
    return instant->ticks;
}

// Kept by hand beside ParseOptions: a new option, renderer name or advert mode there does not show
// up here by itself.
std::string Usage() {
    return "usage: storeys [options]\n"
           "  --data-dir DIR         where the saves and preferences live\n"
           "  --content-dir DIR      the game's content folder (or set STOREYS_CONTENT_DIR)\n"
           "  --script FILE          play a file of steps (press, tap, key, wait, shot, quit...)\n"
           "  --screenshot-dir DIR   where the script's 'shot' steps write their PNGs (default: .)\n"
           "  --clock-start WHEN     run on a fake device clock from WHEN (UTC, 2025-01-01T12:00:00Z)\n"
           "  --headless             no window: the same game loop, nothing drawn\n"
           "  --seconds N            with --headless: N seconds of simulated frames, then quit\n"
           "  --window-size WxH      the window's size in screen points (default: as last time)\n"
           "  --scene NAME           the scene to open (Loading, Main, Gallery)\n"
           "  --renderer KIND        auto (the GPU's, unless there is none), software or accelerated\n"
           "  --remote-config URL    fetch the remote values from URL, http or https (or set\n"
           "                         STOREYS_REMOTE_CONFIG); default: the address in remote-config.json\n"
           "  --ranking URL          the ranking service, http or https (or set STOREYS_RANKING);\n"
           "                         default: the \"url\" in ranking.json; none: this device's runs\n"
           "  --adverts MODE         sponsored breaks: ready (the default), none, fail-load or fail-show\n"
           "  --developer            the developer's aids: a cash button in the options, keys\n"
           "                         Space (cash), Z (double profit) and X (spend all cash)\n"
           "  --verbose              also -v: the whole log on stderr, not only what went wrong (or\n"
           "                         set STOREYS_LOG=debug); it is always kept in storeys.log\n"
           "  --version              the game's version\n"
           "  --help                 this text\n"
           "keys: Escape closes a popup or opens the options, F11 full screen, wheel or touchpad to scroll the tower\n"
           "files: saves in $XDG_DATA_HOME/storeys (~/.local/share/storeys); the window's place and\n"
           "the log in $XDG_STATE_HOME/storeys (~/.local/state/storeys), or DIR/state with --data-dir\n"
           "exit status: 0 after a normal quit, 1 when a script fails or the window cannot open,\n"
           "2 for bad options, 3 when the game cannot start (its content is missing, its catalogue or\n"
           "tutorial fails its checks, or its saves cannot be read just now), 4 when there is no display\n"
           "(DISPLAY or WAYLAND_DISPLAY) for the window, 5 when another copy of the game runs with the\n"
           "same data directory\n";
}

// The std::string in front makes each + join strings, which two bare literals could not do.
std::string VersionText() { return std::string("storeys ") + STOREYS_VERSION + "\n"; }

// Reads the arguments once, left to right, and stops at the first bad one. A later option
// overrides an earlier one of the same name, so "--scene Main --scene Gallery" gives Gallery. Help
// and version only set a flag, so a bad option after them is still an error. The list must not
// start with the program's name, which would count as an unknown option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read that value as an option next. It is
        // taken as it stands, even when it begins with dashes. The name a stays bound to the
        // option itself, because the reference was made before i moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir" || a == "--content-dir" || a == "--script" || a == "--screenshot-dir" ||
                   a == "--scene" || a == "--remote-config" || a == "--ranking") {
            // One read serves all the plain text options. A name added to the condition above also
            // needs its own line below, or its value is read and then dropped.
            if (!value(v)) return std::nullopt;
            if (a == "--data-dir") o.dataDir = v;
            if (a == "--content-dir") o.contentDir = v;
            if (a == "--script") o.script = v;
            if (a == "--screenshot-dir") o.screenshotDir = v;
            if (a == "--scene") o.scene = v;
            if (a == "--remote-config") o.remoteConfigUrl = v;
            if (a == "--ranking") o.rankingUrl = v;
        } else if (a == "--renderer") {
            if (!value(v)) return std::nullopt;
            // Matched exactly, so "Software" is refused.
            if (v != "auto" && v != "software" && v != "accelerated") {
                error = "--renderer: '" + v + "' is not auto, software or accelerated";
                return std::nullopt;
            }
            o.renderer = v;
        } else if (a == "--clock-start") {
            if (!value(v)) return std::nullopt;
            o.clockStartUtcTicks = ParseUtcInstant(v);
            // An empty field normally means the option was not given, so a failed reading has to
            // be caught here, or the program would start with no fake clock and say nothing.
            if (!o.clockStartUtcTicks) {
                error = "--clock-start: '" + v + "' is not a UTC date and time like 2025-01-01T12:00:00Z";
                return std::nullopt;
            }
        } else if (a == "--adverts") {
            if (!value(v)) return std::nullopt;
            const auto mode = SponsoredBreakService::ParseMode(v);
            if (!mode) {
                error = "--adverts: '" + v + "' is not one of ready, none, fail-load, fail-show";
                return std::nullopt;
            }
            o.adverts = *mode;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Refuses text with no number in it, text left over as in "10s", a negative number,
            // and the "inf" and "nan" that strtod reads as numbers. Both 0 and 2.5 pass.
            if (end == v.c_str() || *end != '\0' || !std::isfinite(s) || s < 0) {
                error = "--seconds: '" + v + "' is not a number of seconds";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--window-size") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            // The missing 'x' must be tested first, since the substr calls rely on a real
            // position. For "540x960" x is 3 and the halves are "540" and "960"; "540x960x2" fails
            // because "960x2" is not a whole number. The smallest size accepted is 90x160. The
            // fields may be half filled on failure, but the caller then gets no options at all.
            if (x == std::string::npos || !ToInt(v.substr(0, x), o.windowWidth) ||
                !ToInt(v.substr(x + 1), o.windowHeight) || o.windowWidth < 90 || o.windowHeight < 160) {
                error = "--window-size: '" + v + "' is not a size like 540x960";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the two options may come in either order. The test is whether a
    // value was given, so "--seconds 0" needs --headless too.
    if (o.seconds && !o.headless) {
        error = "--seconds goes with --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace desktop
