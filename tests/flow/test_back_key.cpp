// The back key (Escape), the developer's keys, and the popups that open on their own at a
// start or a return, one at a time.
#include <gtest/gtest.h>

#include <filesystem>

#include "economy/player_manager.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "popups/daily_reward_popup.h"
#include "popups/offline_earning.h"
#include "popups/options_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/flow/game_run.h"

namespace {

// A null popup makes both this and Closed return false, so a popup that was never wired fails
// either expectation instead of being dereferenced. The popup's own object must carry the
// FadeGroup.
bool Open(engine::Component* popup) {
    return popup != nullptr && popup->object().GetComponent<engine::FadeGroup>()->fullyOpen();
}
// Alpha is compared with exactly 0, so a popup halfway through its fade is neither Open nor
// Closed. Let the fade run out before asking.
bool Closed(engine::Component* popup) {
    return popup != nullptr && popup->object().GetComponent<engine::FadeGroup>()->alpha == 0.0f;
}

// The order matters: one frame for start-up, then the welcome, then the seven taps, which count
// towards the introduction once the welcome is over.
struct Played : GameRun {
    Played() {
        h.Step();
        h.StepSeconds(3.5f);  // past the welcome
        PassTheIntroduction();
    }
    // The 0.4 s after the key lets the fade finish, which Open and Closed both depend on.
    void Escape() {
        h.PressKey(engine::Key::Escape);
        h.StepSeconds(0.4f);
    }
};

}  // namespace

TEST(BackKey, OpensTheOptionsAndClosesThemAgain) {
    Played run;
    run.Escape();
    EXPECT_TRUE(Open(run.gm().optionsPopup.get()));
    run.Escape();
    EXPECT_TRUE(Closed(run.gm().optionsPopup.get()));
}

TEST(BackKey, ClosesTheTopmostPopupInsteadOfOpeningTheOptions) {
    Played run;
    // Press reports whether the button took the press, so a disabled button stops the test here.
    ASSERT_TRUE(run.gm().panels[0].slotPanel->upgreadeButton->Press());
    run.h.StepSeconds(0.4f);
    UpgradeEachFloorPopup* popup = run.gm().upgradeEachFloorPopup.get();
    ASSERT_TRUE(Open(popup));
    run.Escape();
    EXPECT_TRUE(Closed(popup));
    EXPECT_FALSE(popup->isVisible) << "closed the way its own button closes it";
    // One key press does one thing: having closed the popup, it must not go on to open the
    // options.
    EXPECT_TRUE(Closed(run.gm().optionsPopup.get()));
}

TEST(BackKey, DoesNothingUnderTheWelcomeCard) {
    // A plain GameRun, because Played would already be past the welcome; one frame and 0.4 s stay
    // well inside the 3.5 s that Played waits.
    GameRun run;
    run.h.Step();
    run.h.PressKey(engine::Key::Escape);
    run.h.StepSeconds(0.4f);
    EXPECT_TRUE(Closed(run.gm().optionsPopup.get()));
}

TEST(DeveloperKeys, DoNothingInAPlayersRunAndWorkWithTheDeveloperAids) {
    Played run;
    // 50 differs from what either cash key leaves behind, a huge sum for Space and 0 for X, so a
    // key that worked would show whichever came last.
    run.record().cash = 50;
    run.h.PressKey(engine::Key::Space);
    run.h.PressKey(engine::Key::X);
    run.h.PressKey(engine::Key::Z);
    run.h.Step();
    EXPECT_FLOAT_EQ(run.record().cash, 50);
    EXPECT_FALSE(run.record().isBooster);
    EXPECT_EQ(run.gm().optionsPopup->object().Find("Panel/AddCash"), nullptr) << "no cash button either";
    // ...and no empty band where it would be: the bottom buttons follow the last row closely.
    auto* links = run.gm().optionsPopup->object().Find("Panel/RankingName")->GetComponent<engine::RectTransform>();
    auto* back = run.gm().optionsPopup->object().Find("Panel/Back")->GetComponent<engine::RectTransform>();
    // The gap is Back's y less the lower edge (y plus height) of the RankingName row; a row kept
    // free for the cash button would widen it.
    EXPECT_LT(back->anchoredPosition->y - (links->anchoredPosition->y + links->sizeDelta->y), 120);

    // Switched on in the same run, so the flag is the one difference between the keys doing
    // nothing and working.
    run.gm().developerAids = true;
    run.h.PressKey(engine::Key::Space);
    run.h.Step();
    // A lower bound, since floats near 1e13 lie about a million apart and the starting 50 vanishes
    // in the sum.
    EXPECT_GT(run.record().cash, 1e13f);
    run.h.PressKey(engine::Key::X);
    run.h.Step();
    EXPECT_FLOAT_EQ(run.record().cash, 0);
}

TEST(StartPopups, TheIncomeWhileAwayWaitsUntilTheDailyRewardIsClaimed) {
    // The process id keeps test processes running side by side out of each other's saves; the
    // removal clears what an earlier process with the same id left.
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-start-popups-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The block ends this run before the next is built, because both use the same process-wide
        // records. The manager lets the floor earn while the game is closed.
        GameRun first({.dataDir = dir});
        first.h.Step();
        first.record().BoughtManager(0);
        first.record().OnSaveToDisk();
    }
    {
        engine::Harness::Options later{.dataDir = dir};
        // The first run started at the fake clock's default time, so this start lies 2 * 3600 =
        // 7200 seconds after it.
        later.clockUtcTicks = engine::FakeClock().UtcNowTicks() + 2 * 3600 * engine::kTicksPerSecond;
        GameRun second(later);
        second.h.StepSeconds(0.5f);
        DailyRewardPopup* daily = second.gm().dailyRewardPopup.get();
        OfflineEarning* offline = second.gm().offlineEarningPopup.get();
        ASSERT_TRUE(Open(daily));
        EXPECT_TRUE(Closed(offline)) << "not on top of the daily reward's button";

        ASSERT_TRUE(daily->claimButton->Press());
        second.h.StepSeconds(0.5f);
        EXPECT_TRUE(Closed(daily));
        EXPECT_TRUE(Open(offline)) << "its turn now";
    }
    // Removed once the second run is gone, so nothing is still using the directory.
    std::filesystem::remove_all(dir);
}
