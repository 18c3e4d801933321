// What the player chose for the size of the text, for motion and for contrast, kept in the preference
// store, and the pads' rumble that goes quiet with reduced motion.
#pragma once

#include <cstdint>

namespace engine {

class DisplayOptions {
public:
    // 100, 125 or 150: every label is set that much larger (and still fits its box, drawn
    // smaller where it must).
    static int textSizePercent();
    static float textScale() { return static_cast<float>(textSizePercent()) / 100.0f; }
    // Any other value goes to the nearest of the three.
    static void SetTextSizePercent(int percent);
    // The next of the three, after 150 the first again.
    static void NextTextSize();
    // The size while the player has chosen none (the desktop's: larger on a dense display).
    static void SetDefaultTextSizePercent(int percent);

    // No pulses, bobbing, shakes or flights; states change at once.
    static bool reducedMotion();
    static void SetReducedMotion(bool reduced);

    // Every text on a plate of its own: dark text on a light plate, light text on a dark one,
    // whatever lies under it.
    static bool highContrast();
    static void SetHighContrast(bool high);

    // Rises with every change, for a renderer to draw everything again.
    static std::uint64_t version();
};

// Shakes the pads that can, at 0..1 strength, unless the player asked for reduced motion.
void Rumble(float strength, double seconds);

}  // namespace engine
