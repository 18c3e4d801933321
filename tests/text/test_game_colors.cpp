// The palette and its HTML colour literals.
#include "text/game_colors.h"

#include <gtest/gtest.h>

namespace {

// Checks the palette constants and the parser behind them against colours built from plain channel
// numbers. Rgba divides by 255.0f just as ParseHtmlColor does, so the floats can be compared
// exactly.
engine::Color Rgba(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(GameColors, PaletteMatchesItsLiterals) {
    EXPECT_EQ(GameColors::managerOrUpgradeSlot_TitleColor_v1, Rgba(0x42, 0x9B, 0xFF));
    EXPECT_EQ(GameColors::managerOrUpgradeSlot_TitleColor_v2, Rgba(0x1D, 0x58, 0x9F));
    EXPECT_EQ(GameColors::availableColorForButtons, Rgba(255, 255, 255));
    EXPECT_EQ(GameColors::disableColorForButtons, Rgba(0xFF, 0x00, 0x2B));
    EXPECT_EQ(GameColors::availableColorGreen, Rgba(0x0E, 0x98, 0x00));
}

TEST(GameColors, ParsesShortLongAndAlphaForms) {
    using game_colors_detail::ParseHtmlColor;
    EXPECT_EQ(ParseHtmlColor("#fff"), Rgba(255, 255, 255));
    // A short digit stands for itself twice: a gives 10 * 16 + 10 = 170, which is 0xAA.
    EXPECT_EQ(ParseHtmlColor("#a1c"), Rgba(0xAA, 0x11, 0xCC));
    EXPECT_EQ(ParseHtmlColor("#a1c8"), Rgba(0xAA, 0x11, 0xCC, 0x88));
    EXPECT_EQ(ParseHtmlColor("#0E9800"), Rgba(0x0E, 0x98, 0x00));
    EXPECT_EQ(ParseHtmlColor("#0e980080"), Rgba(0x0E, 0x98, 0x00, 0x80));
    // "#12345g" has an accepted length and fails on its last digit alone.
    for (const char* bad : {"", "#", "fff", "#ff", "#fffff", "#12345g", "#1234567", "#fffffffff"}) {
        EXPECT_FALSE(ParseHtmlColor(bad).has_value()) << bad;
    }
}

}  // namespace
