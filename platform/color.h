// An RGBA colour with float channels in 0..1, shared by widgets and the game's palette.
#pragma once

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // The same colour at another opacity.
    Color WithAlpha(float alpha) const { return Color{r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
