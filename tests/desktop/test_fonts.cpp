// The game's typeface as the fontconfig library finds it.
#include "platform/sdl/fonts.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Fonts, FontconfigNamesTheDejaVuFilesOfEachStyle) {
    // The upright face of normal weight carries the style name Book in this family.
    const std::filesystem::path regular = FontconfigFile("DejaVu Sans:style=Book");
    const std::filesystem::path bold = FontconfigFile("DejaVu Sans:style=Bold");
    // An empty path means nothing was found; stopping here gives the hint about packages instead
    // of failed name comparisons.
    ASSERT_FALSE(regular.empty()) << "fonts-dejavu-core and fontconfig are installed by tools/install-deps.sh";
    EXPECT_EQ(regular.filename(), "DejaVuSans.ttf");
    EXPECT_EQ(bold.filename(), "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(std::filesystem::is_regular_file(bold));
}

}  // namespace
}  // namespace engine
