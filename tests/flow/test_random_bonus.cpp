// The random bonus on the real main scene: its crossings, the tap that pays at once or asks
// the question, the answers and the sponsored break behind "yes", the late reward; and the
// decorative movers behind the tower.
#include <gtest/gtest.h>

#include <cmath>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "flow/motion.h"
#include "flow/random_bonus.h"
#include "platform/adverts.h"
#include "platform/display_options.h"
#include "platform/random.h"
#include "popups/random_bonus_popup.h"
#include "services/sponsored_break.h"
#include "tests/flow/game_run.h"
#include "text/number_formatter.h"

namespace {

constexpr const char* kBonus = "Canvas/RandomBonus";
constexpr const char* kBreakButton = "SponsoredBreak/Card/Button";

// The main scene past its welcome with the sponsored break in the given mode.
struct BonusRun {
    // Leaves the game past the welcome and the introduction, where the bonus can be tapped. The
    // mode decides whether a sponsored break can be shown: ready by default, none for the test of
    // a break that fails.
    explicit BonusRun(SponsoredBreakService::Mode mode = SponsoredBreakService::Mode::ready)
        : service(mode), install(&service) {
        run.h.Step();
        run.h.StepSeconds(3.5f);
        run.PassTheIntroductionAndFirstStage();
    }
    RandomBonus& bonus() { return *run.gm().randomBonus; }
    RandomBonusPopup& popup() { return *bonus().randomBonusPopup; }
    PlayerManager& record() { return run.record(); }

    // Steps until the drone is on a crossing nobody has tapped yet.
    void WaitForFreshCrossing() {
        // 60 * 30 = 1800 frames, or 30 seconds at 60 frames a second, which is longer than one
        // crossing of up to 12 seconds. The limit turns a drone that does not come into a failed
        // check instead of an endless loop.
        for (int i = 0; i < 60 * 30 && !(bonus().working && bonus().canBeClickable); ++i) run.h.Step();
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on, so
        // later failures may just follow from this one.
        ASSERT_TRUE(bonus().working && bonus().canBeClickable);
    }
    // Steps until the current crossing is over.
    void WaitForCrossingEnd() {
        for (int i = 0; i < 60 * 30 && bonus().working; ++i) run.h.Step();
        ASSERT_FALSE(bonus().working);
    }
    // Seeds the random source so that the tap's draw (0 to 9) asks the question or not.
    static void FixNextTap(bool question) {
        // Tries seeds 1, 2, 3 and so on until the first draw falls on the wanted side: 0 to 5 asks
        // the question, 6 to 9 pays at once. The trial uses up that draw, so the same seed is set
        // again and the tap then gets the same number.
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::Seed(seed);
            if ((engine::Random::Range(0, 10) <= 5) == question) {
                engine::Random::Seed(seed);
                return;
            }
        }
    }
    // A finger on the drone, through the hit test, once it is in sight.
    void Tap(bool question) {
        // A function and not a stored point, because the drone moves on every frame and its place
        // must be read afresh for each step and for the tap itself.
        const auto centre = [this] {
            const engine::Rect drone = engine::WorldRectOf(bonus().object());
            return engine::Vec2{drone.x + drone.w / 2, drone.y + drone.h / 2};
        };
        // Waits until the centre is at least 60 units inside either edge of the 1080 wide screen,
        // for 12 seconds at most.
        for (int i = 0; i < 60 * 12 && (centre().x < 60 || centre().x > 1020); ++i) run.h.Step();
        // Seeded after the waiting and right before the tap. Frames run in between could draw
        // random numbers and use up the prepared one.
        FixNextTap(question);
        run.h.Tap(centre());
        run.h.Step();
    }
    bool PopupOpen() { return popup().anim->currentState() == "Show"; }

    // The order of these three members matters: the service exists before it is installed, and
    // both before the game starts. Destruction runs the other way, so the game is gone before the
    // service is removed.
    SponsoredBreakService service;
    InstalledAdvertService install;
    GameRun run;
};

}  // namespace

TEST(RandomBonusAmounts, HalfOrAFifthOfTheExtraCashPayoutAndNeverBelowAHundredForTheOffer) {
    struct Case {
        float extraCash, offer, direct;
    };
    // The offer is half the extra cash but at least 100: 150 would give 75, so 100 is offered, and
    // 1000 gives 500. The direct payout is 100 for the cases up to 100, and a fifth for the cases
    // from 150 on: 150 gives 30 and 200 gives 40.
    for (const Case& c : {Case{0, 100, 100}, Case{80, 100, 100}, Case{100, 100, 100}, Case{150, 100, 30},
                          Case{200, 100, 40}, Case{1000, 500, 200}, Case{1e9f, 5e8f, 2e8f}}) {
        EXPECT_FLOAT_EQ(RandomBonus::AdvertAmount(c.extraCash), c.offer) << c.extraCash;
        EXPECT_FLOAT_EQ(RandomBonus::DirectAmount(c.extraCash), c.direct) << c.extraCash;
    }
}

TEST(RandomBonus, EachCrossingRunsAtANewHeightInsideTheListInEightToTwelveSecondsThenPausesOffScreen) {
    BonusRun b;
    RandomBonus& bonus = b.bonus();
    const auto* rect = bonus.object().GetComponent<engine::RectTransform>();
    bool wentRight = false, wentLeft = false;
    // A crossing already under way would be timed from its middle, so the loop starts with a clean
    // one.
    b.WaitForCrossingEnd();  // the one under way since the start
    for (int crossing = 0; crossing < 4; ++crossing) {
        b.WaitForFreshCrossing();
        // leftSide tells where the crossing began, so true means that the drone is moving right.
        // It flips once the crossing ends, which the check further down relies on.
        const bool right = bonus.leftSide;
        (right ? wentRight : wentLeft) = true;
        const float y = rect->anchoredPosition->y;
        EXPECT_GE(y, static_cast<float>(bonus.minHeight));
        EXPECT_LE(y, static_cast<float>(bonus.maxHeight));
        EXPECT_GT(y, 150.0f) << "below the top bar";
        EXPECT_LT(y + 200, 1920.0f - 160) << "above the bottom bar";
        int frames = 0;
        while (bonus.working) {
            EXPECT_EQ(rect->anchoredPosition->y, y) << "a crossing keeps its height";
            b.run.h.Step();
            ++frames;
        }
        // Counted in frames at 60 a second: 7.9 seconds are 474 frames and 12.2 are 732. The
        // margins around 8 and 12 seconds allow for the frames at either end.
        EXPECT_GE(frames / 60.0f, 7.9f);
        EXPECT_LE(frames / 60.0f, 12.2f);
        const float x = rect->anchoredPosition->x;
        // Off the left edge the drone's x plus 240 is no more than 0; off the right edge its x is
        // at least the screen width of 1080.
        EXPECT_TRUE(x + 240 <= 0 || x >= 1080) << "ends off screen, at " << x;
        EXPECT_EQ(bonus.leftSide, !right) << "the next crossing comes back";
        // Stops 0.2 seconds before the pause is over, so the drone must still be waiting. The next
        // pass of the loop then catches the new crossing.
        b.run.h.StepSeconds(bonus.pauseSeconds - 0.2f);
        EXPECT_FALSE(bonus.working) << "a short pause off screen";
    }
    EXPECT_TRUE(wentRight && wentLeft);
}

TEST(RandomBonus, ADirectPayoutPaysAFifthOfTheExtraCashOnceAndFloatsUpWhereTapped) {
    BonusRun b;
    b.WaitForFreshCrossing();
    b.run.h.StepSeconds(4);  // well inside the screen
    PlayerManager& record = b.record();
    // Read before the tap, because the amount paid is worked out from the extra cash as it stands
    // at that moment.
    const float base = b.run.gm().CountExtraCash();
    const float before = record.cash;
    b.Tap(false);
    const float paid = RandomBonus::DirectAmount(base);
    EXPECT_FLOAT_EQ(record.cash, before + paid);
    EXPECT_FLOAT_EQ(b.bonus().cash, paid);
    EXPECT_EQ(b.run.h.Text("Canvas/RandomBonusPayout/Text"), "+" + NumberFormatter::ToString(paid, true, true, true));
    EXPECT_FALSE(b.PopupOpen());
    const engine::Rect drone = engine::WorldRectOf(b.bonus().object());
    const engine::Rect payout = engine::WorldRectOf(*b.run.h.Find("Canvas/RandomBonusPayout/Text"));
    EXPECT_LT(std::abs((payout.x + payout.w / 2) - (drone.x + drone.w / 2)), 330.0f) << "above the drone";
    EXPECT_LT(std::abs(payout.y - drone.y), 200.0f);

    // A second tap in the same crossing pays nothing and draws nothing.
    engine::Random::Seed(7);
    // The number that seed 7 gives first. After reseeding and pressing again, the next draw must
    // be this same number, which proves that the ignored press took nothing from the random
    // source.
    const int next = engine::Random::Range(0, 1000);
    engine::Random::Seed(7);
    // Uses Press and not the Tap helper, since Tap sets a seed of its own and would spoil the
    // comparison of the draws.
    ASSERT_TRUE(b.run.h.Press(kBonus));
    b.run.h.Step();
    EXPECT_FLOAT_EQ(record.cash, before + paid);
    EXPECT_FALSE(b.PopupOpen());
    EXPECT_EQ(engine::Random::Range(0, 1000), next);
}

TEST(RandomBonus, TheQuestionOffersHalfTheExtraCashAndYesPaysItAfterTheBreak) {
    BonusRun b;
    b.WaitForFreshCrossing();
    PlayerManager& record = b.record();
    // Computed from the state before the tap; the same figure must appear in the question and
    // arrive as cash after the break.
    const float offer = RandomBonus::AdvertAmount(b.run.gm().CountExtraCash());
    const float before = record.cash;
    b.Tap(true);
    // Gives the popup time to reach its Show state before it is checked and pressed.
    b.run.h.StepSeconds(0.3f);
    ASSERT_TRUE(b.PopupOpen());
    EXPECT_FLOAT_EQ(record.cash, before) << "nothing before the answer";
    EXPECT_EQ(b.popup().text->text(), "Watch a short sponsored break and collect <color=#22EE11>" +
                                          NumberFormatter::ToString(offer, true, true, true) + "</color>?");
    EXPECT_EQ(b.run.h.Text("Popups/RandomBonusPopup/Panel/No"), "No");
    EXPECT_EQ(b.run.h.Text("Popups/RandomBonusPopup/Panel/Yes"), "Yes");
    ASSERT_TRUE(b.run.h.Press("Popups/RandomBonusPopup/Panel/Yes"));
    b.run.h.Step(3);
    EXPECT_EQ(b.popup().anim->currentState(), "Hide");
    EXPECT_TRUE(b.popup().GetResult());
    EXPECT_EQ(record.boosterType, BoosterType::randomBonus);
    ASSERT_TRUE(b.run.h.IsActive("SponsoredBreak/Card"));
    b.run.h.StepSeconds(5.1f);
    // The cash is checked after this press on the card's button, which comes once the card has
    // been up for 5.1 seconds.
    ASSERT_TRUE(b.run.h.Press(kBreakButton));
    b.run.h.Step();
    EXPECT_FLOAT_EQ(record.cash, before + offer);
}

TEST(RandomBonus, NoOrABreakThatCannotBeShownPaysNothingAndUsesTheTapUp) {
    // Two cases in one loop: false answers "no" although a break is ready, and true answers "yes"
    // while no break can be shown. Neither may change the cash, and in both the crossing cannot be
    // tapped again.
    for (const bool answerYes : {false, true}) {
        BonusRun b(answerYes ? SponsoredBreakService::Mode::none : SponsoredBreakService::Mode::ready);
        b.WaitForFreshCrossing();
        const float before = b.record().cash;
        b.Tap(true);
        b.run.h.StepSeconds(0.3f);
        ASSERT_TRUE(b.PopupOpen());
        ASSERT_TRUE(b.run.h.Press(answerYes ? "Popups/RandomBonusPopup/Panel/Yes" : "Popups/RandomBonusPopup/Panel/No"));
        b.run.h.StepSeconds(1);
        EXPECT_FALSE(b.run.h.IsActive("SponsoredBreak/Card")) << answerYes;
        EXPECT_EQ(b.popup().GetResult(), answerYes);
        EXPECT_FLOAT_EQ(b.record().cash, before) << answerYes;
        EXPECT_FALSE(b.bonus().canBeClickable) << answerYes;
    }
}

TEST(RandomBonus, ALateRewardPaysTheAmountOfTheLatestTap) {
    BonusRun b;
    b.WaitForFreshCrossing();
    b.Tap(true);
    // The bonus has one cash field for the amount, and each tap that counts overwrites it. This
    // copy of the first amount makes it possible to show that the second tap replaced it.
    const float first = b.bonus().cash;
    b.run.h.StepSeconds(0.3f);
    ASSERT_TRUE(b.run.h.Press("Popups/RandomBonusPopup/Panel/No"));
    b.WaitForCrossingEnd();
    b.record().GetSlot(0).UpdateLevelBy(200);  // the next tap is worth more
    b.WaitForFreshCrossing();
    b.Tap(false);
    const float latest = b.bonus().cash;
    // If both taps were worth the same, the final check could not tell which amount was paid.
    ASSERT_NE(latest, first);
    // Read after the second tap has already paid directly, so the difference below comes from the
    // late reward alone.
    const float before = b.record().cash;
    b.run.gm().RandomBonus_ActionAfterFinishedAdvert();
    EXPECT_FLOAT_EQ(b.record().cash, before + latest);
}

TEST(RandomBonus, RestartAnimationFiresAtTheEndOfATappedCrossingOnly) {
    BonusRun b;
    // A stand-in for the drone's looks that counts the restarts.
    int restarts = 0;
    engine::Object* looks = engine::Object::Create("Looks");
    auto* animator = looks->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->initialState = "Idle";
    controller->states["Idle"] = engine::Clip{};
    engine::Clip restart;
    // The event sits at time 0 of the clip, so entering the Restart state is enough to count one
    // restart. The state is reached through the RestartAnimation trigger, so the counter shows how
    // often that trigger took effect.
    restart.events.push_back({0, "", [&restarts] { ++restarts; }});
    controller->states["Restart"] = restart;
    controller->transitions.push_back(engine::Transition::OnTrigger("", "Restart", "RestartAnimation"));
    animator->controller = controller;
    b.bonus().anim = animator;

    // The first crossing is left alone and must not restart the looks. The second is tapped, and
    // the count may change only after it has ended.
    b.WaitForFreshCrossing();
    b.WaitForCrossingEnd();
    // One extra frame after the crossing, so that a trigger set in its last frame would have
    // reached the animator before the count is checked.
    b.run.h.Step();
    EXPECT_EQ(restarts, 0) << "nobody tapped";
    b.WaitForFreshCrossing();
    b.Tap(false);
    EXPECT_EQ(restarts, 0) << "not before the crossing ends";
    b.WaitForCrossingEnd();
    b.run.h.Step();
    EXPECT_EQ(restarts, 1);
}

TEST(RandomBonus, MissingSceneReferencesStopItsCreationAndAnAnswerAskedTooEarlyIsAnError) {
    GameRun run;
    engine::Object* o = engine::Object::Create("Bare");
    o->AddComponent<engine::RectTransform>();
    // The references are checked while the component is being added: the error is already in the
    // log before any frame has run. The component is then disabled, and the five frames below
    // confirm that it does not start a crossing.
    auto* bonus = o->AddComponent<RandomBonus>();
    EXPECT_TRUE(run.h.log().Contains("Some references is empty!", engine::LogLevel::Error));
    EXPECT_FALSE(bonus->enabled());
    run.h.Step(5);
    EXPECT_FALSE(bonus->working);

    auto* popup = engine::Object::Create("Question")->AddComponent<RandomBonusPopup>();
    // No answer has been given yet, so the popup falls back to false and logs an error. A caller
    // cannot tell this false from a "no" by the value alone.
    EXPECT_FALSE(popup->GetResult());
    EXPECT_TRUE(run.h.log().Contains("Unavailable value to renturn!", engine::LogLevel::Error));
}

TEST(Motion, StartsBetweenItsBoundsAndTurnsMirroredAtEach) {
    engine::Harness h;
    engine::Object* o = engine::Object::Create("Cloud");
    auto* rect = o->AddComponent<engine::RectTransform>();
    // Placed at x = 0, outside the bounds of 100 to 300 set below. Finding it inside them after
    // one frame shows that the component picks its own starting place; the height of 40 must stay
    // untouched.
    rect->PlaceTopLeft(0, 40, 100, 50);
    auto* image = o->AddComponent<engine::Image>();
    auto* motion = o->AddComponent<Motion>();
    motion->leftBound = 100;
    motion->rightBound = 300;
    h.Step();
    EXPECT_GE(rect->anchoredPosition->x, 100.0f);
    EXPECT_LE(rect->anchoredPosition->x, 300.0f);
    EXPECT_GE(motion->speed, 0.15f);
    EXPECT_LE(motion->speed, 0.25f);
    EXPECT_EQ(rect->anchoredPosition->y, 40.0f);
    int turns = 0;
    bool wasMovingRight = motion->leftSide;
    for (int i = 0; i < 60 * 60; ++i) {
        h.Step();
        // One unit of slack for overshooting a bound before turning; at 25 units a second, a frame
        // moves the cloud by less than half a unit.
        EXPECT_GE(rect->anchoredPosition->x, 100.0f - 1);
        EXPECT_LE(rect->anchoredPosition->x, 300.0f + 1);
        // Exactly one of the two flags may be set. leftSide means moving right, so a change in it
        // marks a turn.
        ASSERT_NE(motion->leftSide, motion->rightSide);
        if (motion->leftSide != wasMovingRight) {
            ++turns;
            wasMovingRight = motion->leftSide;
            // The picture starts unflipped, so it must be mirrored after the first, third and
            // every other odd turn, and back to normal after the even ones.
            EXPECT_EQ(image->flipHorizontal, turns % 2 == 1) << "faces the way it goes";
        }
    }
    // At the slowest speed the full width takes 200 / 15, about 13.3 seconds, so two turns fit
    // within 27 seconds of the minute even from the worst starting place.
    EXPECT_GE(turns, 2) << "200 units at 15 to 25 units a second turn within a minute";
}

TEST(ReducedMotion, SceneryStandsStillAndTheBonusStillCrossesAtHalfSpeed) {
    BonusRun b;
    engine::DisplayOptions::SetReducedMotion(true);
    engine::Object* o = engine::Object::Create("Cloud");
    auto* rect = o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::Image>();
    auto* motion = o->AddComponent<Motion>();
    motion->leftBound = 100;
    motion->rightBound = 300;
    b.run.h.Step();
    const float x = rect->anchoredPosition->x;
    b.run.h.StepSeconds(2);
    EXPECT_EQ(rect->anchoredPosition->x, x) << "the cloud keeps its place";

    RandomBonus& bonus = b.bonus();
    // Skips the crossing that may have begun before the setting was changed, so the measured one
    // runs under reduced motion from its start.
    b.WaitForCrossingEnd();
    b.WaitForFreshCrossing();
    int frames = 0;
    // The limit of one minute keeps a drone that stands still from hanging the test; the upper
    // bound below then reports it.
    while (bonus.working && frames < 60 * 60) {
        b.run.h.Step();
        ++frames;
    }
    // Half the speed doubles the usual 8 to 12 seconds to 16 to 24, with a small margin on both
    // sides.
    EXPECT_GE(frames / 60.0f, 15.8f) << "slow enough to catch";
    EXPECT_LE(frames / 60.0f, 24.4f) << "and it still crosses";
    // The setting is global and outlives this test, so it is put back for the tests that run later
    // in the same process.
    engine::DisplayOptions::SetReducedMotion(false);
}
