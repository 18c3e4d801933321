// Installed implementations nest: removing the newest brings back the one before it.
#include <gtest/gtest.h>

#include "platform/seam.h"

TEST(InstalledSeam, UninstallingTheNewestBringsBackThePreviousOne) {
    int game = 0, test = 0;
    engine::InstalledSeam<int> seam;
    EXPECT_EQ(seam.get(), nullptr);
    seam.Install(&game);
    seam.Install(&test);
    EXPECT_EQ(seam.get(), &test);
    seam.Uninstall(&test);
    EXPECT_EQ(seam.get(), &game);
    seam.Install(&test);
    seam.Uninstall(&game);  // an older one leaves without disturbing the newest
    EXPECT_EQ(seam.get(), &test);
    seam.Install(&test);  // twice is once
    seam.Uninstall(&test);
    EXPECT_EQ(seam.get(), nullptr);
}
