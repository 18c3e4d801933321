// Text size and reduced motion: kept over a restart, a damaged value read as the size it is
// nearest, the desktop's default only while the player chose none; rumble only with motion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/harness.h"
#include "platform/paths.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace engine {
namespace {

// The harness is a member, so it exists before the constructor's body resets the preferences and
// is still there when the destructor's body resets them again.
class DisplayOptionsTest : public ::testing::Test {
protected:
    DisplayOptionsTest() { PlayerPrefs::ResetForTests(); }
    ~DisplayOptionsTest() override {
        // The default size is set through a static call and would outlast the test; without this,
        // the 125 set in one test could reach the next.
        DisplayOptions::SetDefaultTextSizePercent(100);
        PlayerPrefs::ResetForTests();
    }
    Harness harness;  // a data directory of its own
};

// Starts from 100 with nothing stored, so three steps give 125, 150 and then 100 again. The reset
// later drops what is held in memory, which means the 1.5 must come from what was stored: 150 /
// 100.
TEST_F(DisplayOptionsTest, TextSizeStepsThroughThreeSizesAndIsKeptOverARestart) {
    EXPECT_EQ(DisplayOptions::textSizePercent(), 100);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        DisplayOptions::NextTextSize();
        seen.push_back(DisplayOptions::textSizePercent());
    }
    EXPECT_EQ(seen, (std::vector<int>{125, 150, 100}));
    const auto before = DisplayOptions::version();
    DisplayOptions::SetTextSizePercent(150);
    EXPECT_GT(DisplayOptions::version(), before) << "the renderer learns of it";
    PlayerPrefs::ResetForTests();  // the game starts again
    EXPECT_FLOAT_EQ(DisplayOptions::textScale(), 1.5f);
}

TEST_F(DisplayOptionsTest, ADamagedSizeIsTheNearestOneAndTheDesktopsDefaultYieldsToAChoice) {
    struct Case {
        int stored, want;
    };
    // The values go in through PlayerPrefs, past the setter. 130 is 5 away from 125 and 20 away
    // from 150, so it reads as 125; values beyond either end take that end. A stored 0 counts as a
    // damaged size and gives 100.
    for (const Case& c : {Case{999, 150}, Case{-40, 100}, Case{130, 125}, Case{0, 100}}) {
        PlayerPrefs::SetInt("TextSize", c.stored);
        EXPECT_EQ(DisplayOptions::textSizePercent(), c.want) << c.stored;
    }
    // Without the key there is no choice, so the default shows through. Choosing 100 afterwards
    // must count as a choice and not fall back to the default of 125.
    PlayerPrefs::DeleteKey("TextSize");
    DisplayOptions::SetDefaultTextSizePercent(125);
    EXPECT_EQ(DisplayOptions::textSizePercent(), 125) << "a dense display, nothing chosen";
    DisplayOptions::SetTextSizePercent(100);
    EXPECT_EQ(DisplayOptions::textSizePercent(), 100) << "the player's choice";
}

// Play is counted even when reduced motion keeps the effect from running, so code that looks at
// the count sees the same in both modes.
TEST_F(DisplayOptionsTest, WithReducedMotionABurstCountsButNoSparksFly) {
    auto* burst = Object::Create("Burst")->AddComponent<ParticleEffect>();
    DisplayOptions::SetReducedMotion(true);
    burst->Play();
    EXPECT_EQ(burst->playCount(), 1);
    EXPECT_FALSE(burst->isPlaying());
    DisplayOptions::SetReducedMotion(false);
    burst->Play();
    EXPECT_TRUE(burst->isPlaying());
}

// Uses a backend that merely counts rumbles, and a data directory named after the process id so
// that test processes running together do not share preferences.
TEST(Rumble, ReachesThePadsUnlessMotionIsReduced) {
    struct Pads final : Backend {
        int rumbles = 0;
        double NowSeconds() override { return 0; }
        void PollEvents(Engine&, InputFrame&) override {}
        void Draw(const Object&, const Object&) override {}
        void Rumble(float, double) override { ++rumbles; }
    };
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-rumble-" + std::to_string(::getpid()));
    Paths::SetDataDirectory(dir);
    PlayerPrefs::ResetForTests();
    Pads pads;
    {
        // The engine is given a pointer to the pads, so they are declared outside this block and
        // outlive it. The block's end also destroys the engine, which the last Rumble call relies
        // on.
        Engine engine(&pads);
        // The qualified name still reaches the namespace although a variable is called engine too:
        // a name before :: is looked up among namespaces and types, not variables.
        engine::Rumble(0.5f, 0.2);
        EXPECT_EQ(pads.rumbles, 1);
        DisplayOptions::SetReducedMotion(true);
        engine::Rumble(0.5f, 0.2);
        EXPECT_EQ(pads.rumbles, 1);
        DisplayOptions::SetReducedMotion(false);
        engine::Rumble(0.5f, 0.2);
        EXPECT_EQ(pads.rumbles, 2);
    }
    engine::Rumble(0.5f, 0.2);  // no engine: nothing to shake, nothing breaks
    PlayerPrefs::ResetForTests();
    Paths::SetDataDirectory({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
