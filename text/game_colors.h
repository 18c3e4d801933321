// The few colours the game's code assigns itself; every other colour comes from the layouts.
#pragma once

#include <optional>
#include <string_view>

#include "platform/color.h"

namespace game_colors_detail {

constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An HTML-style literal, "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; alpha is 1 where the
// literal has none. Anything else is not a colour.
constexpr std::optional<engine::Color> ParseHtmlColor(std::string_view hex) {
    if (hex.empty() || hex.front() != '#') return std::nullopt;
    hex.remove_prefix(1);
    const bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (char c : hex) {
        if (HexDigit(c) < 0) return std::nullopt;
    }
    const int width = shortForm ? 1 : 2;
    const auto channel = [&](int index) {
        const int high = HexDigit(hex[static_cast<std::size_t>(index * width)]);
        const int low = shortForm ? high : HexDigit(hex[static_cast<std::size_t>(index * width + 1)]);
        return static_cast<float>(high * 16 + low) / 255.0f;
    };
    engine::Color color;
    color.r = channel(0);
    color.g = channel(1);
    color.b = channel(2);
    if (hex.size() == 4 || hex.size() == 8) color.a = channel(3);
    return color;
}

}  // namespace game_colors_detail

class GameColors {
public:
    // Names of the rows with an even index in the managers and upgrades lists.
    static const engine::Color managerOrUpgradeSlot_TitleColor_v1;
    // Names of the rows with an odd index in the same lists.
    static const engine::Color managerOrUpgradeSlot_TitleColor_v2;
    // The contract button while a contract may be signed.
    static const engine::Color availableColorForButtons;
    // The contract button while no contract may be signed; a task not yet met.
    static const engine::Color disableColorForButtons;
    // A task that is met.
    static const engine::Color availableColorGreen;

private:
    // Opaque white unless the literal is a valid HTML colour.
    static constexpr engine::Color HexToColor(std::string_view hex) {
        return game_colors_detail::ParseHtmlColor(hex).value_or(engine::Color{});
    }
};

// Constant-initialised, so the palette is ready before any other static initialiser reads it.
inline constexpr engine::Color GameColors::managerOrUpgradeSlot_TitleColor_v1 = HexToColor("#429BFF");
inline constexpr engine::Color GameColors::managerOrUpgradeSlot_TitleColor_v2 = HexToColor("#1D589F");
inline constexpr engine::Color GameColors::availableColorForButtons = HexToColor("#fff");
inline constexpr engine::Color GameColors::disableColorForButtons = HexToColor("#ff002b");
inline constexpr engine::Color GameColors::availableColorGreen = HexToColor("#0E9800");
