// The sponsored break, the desktop's advertising service: loading, the card and its
// countdown, pause and resume around it, each failure mode, and the banner strip.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/ui.h"
#include "economy/string_lookup.h"
#include "services/sponsored_break.h"
#include "tests/services/advert_scene.h"

using namespace engine;

namespace {

// The card has one button for both outcomes. Its label changes from skip to collect when the
// countdown ends, so the moment of the press decides whether the break pays.
constexpr const char* kButton = "SponsoredBreak/Card/Button";

// Every text reads as its key, so the card shows which text it asked for.
class KeyLookup final : public StringLookup {
public:
    // Installation is tied to the object's lifetime, so the lookup is in place before the members
    // declared after it in BreakScene are built.
    KeyLookup() { StringLookup::Install(this); }
    ~KeyLookup() override { StringLookup::Uninstall(this); }
    std::string StringForKey(const std::string& key) override { return key; }
};

// The order of the members matters. They are built from top to bottom and destroyed in reverse:
// lookup, service, installation, then the scene whose manager uses all three. Moving scene above
// install would build the manager with no service to ask.
struct BreakScene {
    explicit BreakScene(SponsoredBreakService::Mode mode) : service(mode) {}

    bool cardShown() { return scene.h.IsActive("SponsoredBreak/Card"); }
    std::string buttonText() { return scene.h.Text(kButton); }

    KeyLookup lookup;
    SponsoredBreakService service;
    // Uninstalls in its destructor so that a test left early by a failed ASSERT does not leave a
    // dangling service installed for the next test.
    struct Install {
        explicit Install(AdvertService* s) : service(s) { AdvertService::Install(s); }
        ~Install() { AdvertService::Uninstall(service); }
        AdvertService* service;
    } install{&service};
    AdvertScene scene;  // made after the service is installed, destroyed before it goes
};

}  // namespace

TEST(SponsoredBreak, LoadsInASecondThenShowsTheCardPausedAndPaysOnlyAfterTheCountdown) {
    BreakScene b(SponsoredBreakService::Mode::ready);
    AdvertScene& s = b.scene;
    EXPECT_FALSE(s.ads().rewardedAd->IsLoaded());
    // Loading takes one second, checked from both sides: not ready at 0.9 s, ready at 0.9 + 0.2 =
    // 1.1 s. The margins keep the test from depending on the exact frame in which the second is
    // reached.
    s.h.StepSeconds(0.9f);
    EXPECT_FALSE(s.ads().rewardedAd->IsLoaded());
    s.h.StepSeconds(0.2f);
    ASSERT_TRUE(s.ads().rewardedAd->IsLoaded());

    s.ads().ShowRewardedVideo(BoosterType::extraCash);
    EXPECT_TRUE(b.cardShown());
    EXPECT_EQ(s.probe->pauses, 1) << "the game is paused, so it saves";
    // The countdown below still advances while the time scale is 0, so it cannot be driven by
    // scaled time; if it were, the button would never change to collect.
    EXPECT_EQ(Time::timeScale(), 0) << "and its time stands still";
    s.h.Step();
    EXPECT_TRUE(s.h.log().Contains("HandleRewardedAdOpening event received"));
    EXPECT_EQ(b.buttonText(), "SponsoredBreak_Skip");
    // rfind with position 0 tests for a prefix: the card may pick any of its tips, and only the
    // start of the key is fixed.
    EXPECT_EQ(s.h.Text("SponsoredBreak/Card/Tip").rfind("SponsoredBreak_Tip", 0), 0u);
    // The five seconds are checked from both sides as well: after 4.8 s the button still skips,
    // and 0.3 s later, at 5.1 s, it collects and the bar is full.
    s.h.StepSeconds(4.8f);
    EXPECT_EQ(b.buttonText(), "SponsoredBreak_Skip");
    s.h.StepSeconds(0.3f);
    EXPECT_EQ(b.buttonText(), "SponsoredBreak_Collect");
    EXPECT_FLOAT_EQ(s.h.Find("SponsoredBreak/Card/Fill")->GetComponent<Image>()->fillAmount, 1);

    ASSERT_TRUE(s.h.Press(kButton));
    // Closing the card, resuming and restoring the time scale all happen within the press. The
    // reward arrives with the next Step, so the game is already running when it is paid.
    EXPECT_FALSE(b.cardShown());
    EXPECT_EQ(s.probe->resumes, 1);
    EXPECT_EQ(Time::timeScale(), 1);
    s.h.Step();
    EXPECT_EQ(s.host.calls, std::vector<std::string>{"extraCash"});
    EXPECT_FALSE(s.ads().rewardedAd->IsLoaded()) << "the next break is loading";
    s.h.StepSeconds(1.1f);
    EXPECT_TRUE(s.ads().rewardedAd->IsLoaded());
}

TEST(SponsoredBreak, SkipEarnsNothingAndTwoBreaksInARowBothPay) {
    BreakScene b(SponsoredBreakService::Mode::ready);
    AdvertScene& s = b.scene;
    s.h.StepSeconds(1.1f);
    s.ads().ShowRewardedVideo(BoosterType::doubleOfflineEarning);
    // Two seconds is short of the five the countdown needs, so this press is a skip and comes back
    // as "missed".
    s.h.StepSeconds(2);
    ASSERT_TRUE(s.h.Press(kButton));
    s.h.Step();
    EXPECT_EQ(s.host.calls, std::vector<std::string>{"missed doubleOfflineEarning"});
    EXPECT_EQ(s.probe->resumes, 1);

    // Cleared once before the loop and not inside it, so the final check sees the rewards of both
    // passes together.
    s.host.calls.clear();
    for (int i = 0; i < 2; ++i) {
        // Each pass has to wait out the load of the break that replaced the previous one, 1.1 s,
        // before it can show a card.
        s.h.StepSeconds(1.1f);
        s.ads().ShowRewardedVideo(BoosterType::extraCash);
        ASSERT_TRUE(b.cardShown()) << i;
        s.h.StepSeconds(5.1f);
        ASSERT_TRUE(s.h.Press(kButton));
        s.h.Step();
    }
    EXPECT_EQ(s.host.calls, (std::vector<std::string>{"extraCash", "extraCash"}));
}

TEST(SponsoredBreak, EachFailureModeShowsNothingTakesThePauseBackAndTellsThePlayer) {
    struct Case {
        SponsoredBreakService::Mode mode;
        const char* log;  // the line the mode leaves, or empty
    };
    for (const Case& c : {Case{SponsoredBreakService::Mode::none, ""},
                          Case{SponsoredBreakService::Mode::failLoad,
                               "HandleRewardedAdFailedToLoad event received with message: no sponsored break could be loaded"},
                          Case{SponsoredBreakService::Mode::failShow,
                               "HandleRewardedAdFailedToShow event received with message: the sponsored break could not be shown"}}) {
        BreakScene b(c.mode);
        AdvertScene& s = b.scene;
        // Longer than the one-second load, so a load that is going to fail has already reported it
        // by the time of the request.
        s.h.StepSeconds(2);
        s.ads().ShowRewardedVideo(BoosterType::x2);
        s.h.Step(3);
        EXPECT_FALSE(b.cardShown());
        EXPECT_FALSE(s.host.pauseBecauseAds);
        // All three modes must look the same to the player, whichever stage failed: a message,
        // then the return of what the request had put aside. Only the log tells them apart.
        EXPECT_EQ(s.host.calls, (std::vector<std::string>{"message", "missed x2"}));
        // The game is never paused for a break that does not appear, so there is no resume to wait
        // for either.
        EXPECT_EQ(s.probe->pauses, 0);
        if (*c.log) {
            EXPECT_TRUE(s.h.log().Contains(c.log)) << c.log;
        }
    }
}

TEST(SponsoredBreak, TheBannerStripShowsWhileABannerIsLoadedAndGoesWithIt) {
    BreakScene b(SponsoredBreakService::Mode::ready);
    AdvertScene& s = b.scene;
    EXPECT_FALSE(s.h.IsActive("SponsoredBreak/Banner"));
    s.ads().SetBannerVariable(true);
    EXPECT_TRUE(s.h.IsActive("SponsoredBreak/Banner"));
    const Rect strip = WorldRectOf(*s.h.Find("SponsoredBreak/Banner"));
    // The strip ends exactly at the edge of the canvas, with no gap and no overhang.
    EXPECT_FLOAT_EQ(strip.y + strip.h, kCanvasHeight);
    // 300 and 160 are the bottom bar's heights with and without a banner, so the strip of 140
    // fills precisely the room the taller bar adds.
    EXPECT_FLOAT_EQ(strip.h, 300 - 160);
    s.ads().SetBannerVariable(false);
    EXPECT_FALSE(s.h.IsActive("SponsoredBreak/Banner"));
}

TEST(SponsoredBreakMode, ParsesTheFourNamesOnly) {
    EXPECT_EQ(SponsoredBreakService::ParseMode("ready"), SponsoredBreakService::Mode::ready);
    EXPECT_EQ(SponsoredBreakService::ParseMode("none"), SponsoredBreakService::Mode::none);
    EXPECT_EQ(SponsoredBreakService::ParseMode("fail-load"), SponsoredBreakService::Mode::failLoad);
    EXPECT_EQ(SponsoredBreakService::ParseMode("fail-show"), SponsoredBreakService::Mode::failShow);
    // Matching is case-sensitive, and an unknown name yields nullopt instead of a default mode,
    // which leaves the choice of a fallback to the caller.
    EXPECT_EQ(SponsoredBreakService::ParseMode("Ready"), std::nullopt);
    EXPECT_EQ(SponsoredBreakService::ParseMode(""), std::nullopt);
}
