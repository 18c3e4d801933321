// Text size, reduced motion and high contrast in the preference store; the pads' rumble.
#include "platform/display_options.h"

#include <cstdlib>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace engine {
namespace {

// Keeps the choices in PlayerPrefs and reads them back on each query, so no copy here can go
// stale. Sizes pass through Nearest both when stored and when read. Each setter raises g_version,
// even if the value stays the same; that counter and the default size live only in memory.
constexpr const char* kTextSizeKey = "TextSize";
constexpr const char* kReducedMotionKey = "ReducedMotion";
constexpr const char* kHighContrastKey = "HighContrast";
constexpr int kSizes[] = {100, 125, 150};

int g_defaultSize = 100;
std::uint64_t g_version = 1;

// 112 is 12 from 100 and 13 from 125, so it gives 100; 113 gives 125.
int Nearest(int percent) {
    int best = kSizes[0];
    for (int s : kSizes) {
        if (std::abs(s - percent) < std::abs(best - percent)) best = s;
    }
    return best;
}

}  // namespace

int DisplayOptions::textSizePercent() {
    // A damaged file may hold anything: the nearest size it could mean.
    return Nearest(PlayerPrefs::GetInt(kTextSizeKey, g_defaultSize));
}

void DisplayOptions::SetTextSizePercent(int percent) {
    PlayerPrefs::SetInt(kTextSizeKey, Nearest(percent));
    ++g_version;
}

void DisplayOptions::NextTextSize() {
    const int now = textSizePercent();
    // Stays at the first size when none is larger, so 150 wraps to 100; the loop needs kSizes in
    // ascending order.
    int next = kSizes[0];
    for (int s : kSizes) {
        if (s > now) {
            next = s;
            break;
        }
    }
    SetTextSizePercent(next);
}

void DisplayOptions::SetDefaultTextSizePercent(int percent) {
    // Only the fallback changes; a size already stored still wins.
    g_defaultSize = Nearest(percent);
    ++g_version;
}

bool DisplayOptions::reducedMotion() { return PlayerPrefs::GetInt(kReducedMotionKey, 0) != 0; }

void DisplayOptions::SetReducedMotion(bool reduced) {
    PlayerPrefs::SetInt(kReducedMotionKey, reduced ? 1 : 0);
    ++g_version;
}

bool DisplayOptions::highContrast() { return PlayerPrefs::GetInt(kHighContrastKey, 0) != 0; }

void DisplayOptions::SetHighContrast(bool high) {
    PlayerPrefs::SetInt(kHighContrastKey, high ? 1 : 0);
    ++g_version;
}

std::uint64_t DisplayOptions::version() { return g_version; }

void Rumble(float strength, double seconds) {
    if (DisplayOptions::reducedMotion()) return;
    // A headless engine has no backend, so the call then does nothing.
    if (Engine* engine = Engine::current(); engine != nullptr && engine->backend() != nullptr) {
        engine->backend()->Rumble(strength, seconds);
    }
}

}  // namespace engine
