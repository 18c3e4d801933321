// The boosters on the real main scene: double profit through a sponsored break and its
// timer across restarts, the extra-cash payouts and the gold offer, the doubled offline
// earnings, what a missing advert leaves the player, and the banner's room.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "flow/game_manager.h"
#include "flow/main_ui.h"
#include "platform/adverts.h"
#include "popups/no_advert_message.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"
#include "popups/options_popup.h"
#include "services/orvin_ads_manager.h"
#include "services/sponsored_break.h"
#include "tests/flow/game_run.h"
#include "text/number_formatter.h"

using engine::kTicksPerSecond;

namespace {

// One button with two meanings: pressed while the break runs it skips, pressed after the break's
// end it collects. The moment of the press decides which.
constexpr const char* kBreakButton = "SponsoredBreak/Card/Button";

// The main scene past its welcome, with the sponsored break in the given mode (or no
// advertising service at all), its first break loaded.
struct BoosterRun {
    // With nullopt the service object is still built, in the ready mode, but the installer gets
    // null, so the game finds no service at all.
    explicit BoosterRun(std::optional<SponsoredBreakService::Mode> mode = SponsoredBreakService::Mode::ready,
                        engine::Harness::Options options = {})
        : service(mode.value_or(SponsoredBreakService::Mode::ready)), install(mode ? &service : nullptr), run(options) {
        run.h.Step();
        run.h.StepSeconds(3.5f);
    }

    // Watches the break that is showing to its end and collects, or skips it at once.
    void WatchBreak() {
        // A failed ASSERT in a helper leaves the helper, not the test that called it, so the
        // test's own later checks still run.
        ASSERT_TRUE(run.h.IsActive("SponsoredBreak/Card"));
        // Just past the end of the break, from where the same button collects the reward.
        run.h.StepSeconds(5.1f);
        ASSERT_TRUE(run.h.Press(kBreakButton));
        run.h.Step();
    }
    void SkipBreak() {
        ASSERT_TRUE(run.h.IsActive("SponsoredBreak/Card"));
        // Pressed without letting any time pass, so the break is still running and the press
        // counts as a skip.
        ASSERT_TRUE(run.h.Press(kBreakButton));
        run.h.Step();
    }
    // The welcome-back popup offering `amount`, fully open.
    OfflineEarning& OfferOffline(float amount) {
        OfflineEarning& popup = *run.gm().offlineEarningPopup;
        // The amount is entered in the record as owed as well as given to the popup: the doubled
        // payout follows the record's debt, so a popup that was merely shown a number would have
        // nothing behind it.
        run.record().OweOfflineEarning(amount);
        popup.Initialize(amount);
        popup.Display();
        run.h.StepSeconds(0.3f);
        return popup;
    }
    // Goes by the animator's state, not the fade's alpha; the tests let at least 0.3 s pass after
    // opening or closing before they ask.
    bool OfflineShown() { return run.gm().offlineEarningPopup->anim->currentState() == "Show"; }

    // Members are built in this order and destroyed in reverse: the service exists before it is
    // installed, and it is installed before the game starts and until the game is gone. Reordering
    // them would start the game without its service.
    SponsoredBreakService service;
    InstalledAdvertService install;
    GameRun run;
};

}  // namespace

TEST(DoubleProfit, TheBreaksRewardDoublesEveryFloorAndCountsDownFromFifteenMinutes) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    // A second open floor, so the doubling is checked on more than the one floor a new game has.
    record.GetSlot(1).SetUnlocked();
    const float before0 = record.GetSlot(0).profit(), before1 = record.GetSlot(1).profit();
    ASSERT_TRUE(b.run.h.Press("Canvas/BottomBar/BoosterX2"));
    EXPECT_FALSE(record.isBooster) << "nothing before the break is watched";
    b.WatchBreak();
    EXPECT_TRUE(record.isBooster);
    EXPECT_FLOAT_EQ(record.GetSlot(0).profit(), 2 * before0);
    EXPECT_FLOAT_EQ(record.GetSlot(1).profit(), 2 * before1);
    b.run.h.Step();
    EXPECT_EQ(b.run.gm().adBoosterTimerText->text(), "0:15:00");
    // The button is off while the booster runs; another test below has to ask for its second
    // reward by a different route because of this.
    EXPECT_FALSE(b.run.gm().adBoosterButton->interactable);

    // The clock jumps the whole 900 seconds at once, and the frames after it let the booster's
    // timer notice.
    b.run.h.AdvanceClock(15 * 60);
    b.run.h.Step(2);
    EXPECT_FALSE(record.isBooster);
    EXPECT_FLOAT_EQ(record.GetSlot(0).profit(), before0);
    EXPECT_EQ(b.run.gm().adBoosterTimerText->text(), "2x\nprofit");
}

TEST(DoubleProfit, ARestartKeepsARunningBoosterAndEndsOneWhoseTimeRanOutWhileClosed) {
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-booster-" + std::to_string(::getpid()));
    struct Case {
        // The booster lasts 15 minutes in all, open or closed: 14 + 2 = 16 is over, 10 + 2 = 12
        // leaves three minutes to run.
        int minutesBeforeClosing, minutesClosed;
        bool runsOn;
    };
    for (const Case& c : {Case{14, 2, false}, Case{10, 2, true}}) {
        // Cleared for each case, or the second would load the first one's save.
        std::filesystem::remove_all(dir);
        std::int64_t closedAt = 0;
        {
            GameRun first({.dataDir = dir});
            first.h.Step();
            // Calls the reward's action directly, so this run needs no advert service.
            first.gm().BoosterX2_ActionAfterFinishedAdvert();
            first.h.AdvanceClock(c.minutesBeforeClosing * 60.0);
            first.h.Step();
            ASSERT_TRUE(first.record().isBooster);
            first.h.engine().NotifyQuit();
            // Read from the run's own clock after quitting, as the minutes played have moved it on
            // from its starting time.
            closedAt = first.h.clock().UtcNowTicks();
        }
        engine::Harness::Options later{.dataDir = dir};
        // Two minutes closed are 2 * 60 = 120 seconds' worth of ticks after the quit.
        later.clockUtcTicks = closedAt + c.minutesClosed * 60 * kTicksPerSecond;
        GameRun second(later);
        // True for the expired case as well: loading restores the booster as it was saved, and
        // ending it is left to the timer's first frame.
        ASSERT_TRUE(second.record().isBooster) << "saved running";
        second.h.Step(2);  // start-up, then the booster timer's first frame
        EXPECT_EQ(second.record().isBooster, c.runsOn) << c.minutesBeforeClosing;
        // The flag and the floor's factor must agree; a factor left at 2 after the flag went down
        // would keep paying double.
        EXPECT_EQ(second.record().GetSlot(0).adBoosterMultiplier, c.runsOn ? 2 : 1);
    }
    std::filesystem::remove_all(dir);
}

TEST(DoubleProfit, KeysDuringABreakDoNotReachTheGameUnderIt) {
    BoosterRun b;
    // Without the aids the Z key does nothing anyway, and the check below would pass for the wrong
    // reason.
    b.run.gm().developerAids = true;
    ASSERT_TRUE(b.run.h.Press("Canvas/BottomBar/BoosterX2"));
    b.run.h.PressKey(engine::Key::Escape);
    b.run.h.PressKey(engine::Key::Z);
    b.run.h.StepSeconds(0.5f);
    EXPECT_FALSE(b.run.record().isBooster) << "the developer's booster key";
    // Together with the half second above this makes 5.5 s, enough for the break to end and its
    // button to collect.
    b.run.h.StepSeconds(5);
    ASSERT_TRUE(b.run.h.Press(kBreakButton));
    b.run.h.StepSeconds(0.5f);
    // Checked half a second after the break is gone, so a key press held back until then would
    // show too.
    EXPECT_FALSE(b.run.gm().optionsPopup->object().GetComponent<engine::FadeGroup>()->interactable)
        << "Escape did not open the options behind the break";
    EXPECT_TRUE(b.run.record().isBooster) << "the break's own reward";
}

TEST(DoubleProfit, SettingTheClockBackBeforeTheStartEndsTheBooster) {
    BoosterRun b;
    b.run.gm().BoosterX2_ActionAfterFinishedAdvert();
    b.run.h.Step();
    ASSERT_TRUE(b.run.record().isBooster);
    // The start now lies in the future and the elapsed time is negative. A check that just waited
    // for 15 minutes to pass would let the booster run longer than it should.
    b.run.h.AdvanceClock(-1);
    b.run.h.Step();
    EXPECT_FALSE(b.run.record().isBooster);
}

TEST(DoubleProfit, ASecondRewardWhileTheBoosterRunsKeepsItsStartTime) {
    BoosterRun b;
    b.run.gm().BoosterX2_ActionAfterFinishedAdvert();
    const auto started = b.run.record().lastBoosterStartDateTime;
    // A minute apart, so a start time stamped anew would differ from the first.
    b.run.h.AdvanceClock(60);
    // Asked of the ads manager directly, because the booster's own button is off while the booster
    // runs.
    OrvinADSManager::instance->ShowRewardedVideo(BoosterType::x2);
    b.WatchBreak();
    EXPECT_EQ(b.run.record().lastBoosterStartDateTime, started);
}

TEST(Renovation, TheAdvertButtonsBreakFinishesTheRenovationWhateverTimeWasLeft) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    // Exactly the price, so the purchase also has to accept cash equal to the cost.
    record.cash = record.GetSlot(1).costToUnlock();
    b.run.gm().OnBuySlotButtonPressed(1);
    b.run.h.Step();
    BuySlotPanel& row = *b.run.gm().panels[1].buySlotPanel;
    // The row's name is taken from the object itself, so the path holds whatever the game calls
    // its rows.
    const std::string path = "Canvas/FloorList/Viewport/Content/" + row.object().name();
    ASSERT_TRUE(b.run.h.Press(path + "/RenovationPanel/AdsButton"));
    b.WatchBreak();
    b.run.h.Step();
    // The reward finishes the renovation but does not open the floor; the player still has to
    // press the unlock button, which turns the buy row into a floor row.
    ASSERT_TRUE(b.run.h.Press(path + "/UnlockButton")) << "the unlock button shows after the reward";
    b.run.h.Step();
    EXPECT_TRUE(record.GetSlot(1).isUnlocked);
    EXPECT_TRUE(b.run.gm().panels[1].isFloorRow());
}

TEST(ExtraCash, APayoutIsTwiceTheLastOpenFloorsProfitOrTheTopFloorsOnceWhenAllAreOpen) {
    GameRun run;
    run.h.Step();
    PlayerManager& record = run.record();
    // Floors 0 to 4 are open and the later ones shut, so the payout is taken from floor 4.
    for (int i = 0; i <= 4; ++i) record.GetSlot(i).SetUnlocked();
    const float plain = run.gm().CountExtraCash();
    EXPECT_FLOAT_EQ(plain, 2 * record.GetSlot(4).profit());
    record.AdBooster(true);
    EXPECT_FLOAT_EQ(run.gm().CountExtraCash(), 2 * plain) << "doubled profit, doubled payout";
    record.AdBooster(false);
    const int last = static_cast<int>(record.slots.size()) - 1;
    for (int i = 0; i <= last; ++i) record.GetSlot(i).SetUnlocked();
    // With no floor left to open the factor drops from 2 to 1, and the profit is that of the top
    // floor.
    EXPECT_FLOAT_EQ(run.gm().CountExtraCash(), record.GetSlot(last).profit());
}

TEST(ExtraCash, SpendingTheStoredPayoutsPaysEachAndLeavesTheGoldOffer) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    // A new game starts with three payouts in stock; the loop below spends exactly these.
    ASSERT_EQ(record.extraCashBoosterCounter, 3);
    // Measured once, since no floor opens during the test and the payout stays the same for all
    // three presses.
    const float payout = b.run.gm().CountExtraCash();
    const float before = record.cash;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(b.run.h.Press("Canvas/BottomBar/ExtraCash/Button")) << i;
        EXPECT_EQ(b.run.gm().extraCashText->text().substr(0, 2), "+$");
        b.run.h.StepSeconds(1.3f);  // the payout rises and fades; the button waits for it
    }
    // The exact sum holds because nothing else earns here: no floor was tapped and no manager
    // bought.
    EXPECT_FLOAT_EQ(record.cash, before + 3 * payout);
    EXPECT_EQ(record.extraCashBoosterCounter, 0);
    // The two panels swap at zero stock: the counter goes and the gold offer takes its place.
    EXPECT_FALSE(b.run.gm().adBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_TRUE(b.run.gm().IAPadBoosterExtraCashCounterPopup->activeSelf());
}

TEST(ExtraCash, NoStockOrNoOpenFloorPaysNothingAndShowsNoPayout) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    GameManager& gm = b.run.gm();
    const float before = record.cash;
    // The text as it stands before any payout; a refused press must leave it untouched.
    const std::string shown = gm.extraCashText->text();
    struct Case {
        const char* what;
        int stock;
        bool groundFloorOpen;
    };
    for (const Case& c : {Case{"no stock", 0, true}, Case{"no open floor", 2, false}}) {
        // Both conditions are set afresh for each case, as the cases share one run.
        record.extraCashBoosterCounter = c.stock;
        record.GetSlot(0).isUnlocked = c.groundFloorOpen;
        // Called directly, because the stock panel is hidden when the counter is 0.
        gm.OnADSBoosterExtraCashButtonPressed();
        b.run.h.Step();
        EXPECT_FLOAT_EQ(record.cash, before) << c.what;
        EXPECT_GE(record.extraCashBoosterCounter, 0) << c.what;
        EXPECT_EQ(gm.extraCashText->text(), shown) << c.what << ": no \"+$0\"";
    }
    // The second case began with 2, and a press with no open floor takes one off although it pays
    // nothing: 2 - 1 = 1. With no stock the counter must not drop to -1.
    EXPECT_EQ(record.extraCashBoosterCounter, 1) << "the stock that could pay nothing";
}

TEST(ExtraCash, TheGoldOfferNeedsThirtyGoldAndPutsTheCounterBackWithOnePayout) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    record.extraCashBoosterCounter = 0;
    // One frame, so the panels follow the counter and the offer is there to press.
    b.run.h.Step();
    const char* offer = "Canvas/BottomBar/ExtraCashOffer/Button";
    // Just short of the price: the button still takes the press, but neither the gold nor the
    // counter moves.
    record.gold = 29.5f;
    ASSERT_TRUE(b.run.h.Press(offer));
    b.run.h.Step();
    EXPECT_FLOAT_EQ(record.gold, 29.5f);
    EXPECT_EQ(record.extraCashBoosterCounter, 0);

    // Exactly 30 is enough and leaves 0, so the limit is inclusive.
    record.gold = 30;
    ASSERT_TRUE(b.run.h.Press(offer));
    EXPECT_FLOAT_EQ(record.gold, 0);
    b.run.h.Step();
    // From 0 to 1: one payout for the price, not the three of a new game. The panels swap back
    // with it.
    EXPECT_EQ(record.extraCashBoosterCounter, 1);
    EXPECT_TRUE(b.run.gm().adBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_FALSE(b.run.gm().IAPadBoosterExtraCashCounterPopup->activeSelf());
    EXPECT_EQ(b.run.gm().adBoosterExtraCashCounter->text(), "1");
}

TEST(ExtraCash, APayoutBoughtWithGoldAfterTheLastWasSpentCanBeSpentAtOnce) {
    BoosterRun b;
    PlayerManager& record = b.run.record();
    const char* pay = "Canvas/BottomBar/ExtraCash/Button";
    // Spending through the button matters, since each payout switches it off for a while; setting
    // the counter to 0 would skip that state.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(b.run.h.Press(pay)) << i;
        b.run.h.StepSeconds(1.3f);
    }
    record.gold = 30;
    ASSERT_TRUE(b.run.h.Press("Canvas/BottomBar/ExtraCashOffer/Button"));
    b.run.h.StepSeconds(0.5f);
    ASSERT_EQ(record.extraCashBoosterCounter, 1);
    const float before = record.cash;
    // The stock ran out during the last payout, so this catches a button left switched off when
    // its panel returns.
    EXPECT_TRUE(b.run.h.Press(pay)) << "the refilled payout's button takes the tap";
    EXPECT_EQ(record.extraCashBoosterCounter, 0);
    EXPECT_GT(record.cash, before);
}

TEST(OfflineDoubleUp, TheBreaksRewardShowsTwiceTheAmountAndItsButtonPaysItOnce) {
    BoosterRun b;
    // 1234.5 doubles to 2469, a whole number above a thousand, which is shown with a comma and no
    // decimals.
    b.OfferOffline(1234.5f);
    const float before = b.run.record().cash;
    ASSERT_TRUE(b.run.h.Press("Popups/OfflineEarningPopup/Panel/DoubleUp"));
    b.WatchBreak();
    b.run.h.StepSeconds(0.3f);
    EXPECT_EQ(b.run.h.Text("Popups/OfflineEarningDoubleAfterADSPopup/Panel/Amount"), "$2,469");
    EXPECT_FLOAT_EQ(b.run.record().cash, before) << "nothing paid before its button";
    ASSERT_TRUE(b.run.h.Press("Popups/OfflineEarningDoubleAfterADSPopup/Panel/Collect"));
    // Straight after the press and before any frame, when the popup has had no time to close. The
    // payment itself must refuse a second call, or the cash would rise by 4938.
    b.run.gm().offlineEarningDoubleAfterADSPopup->Func_AddOfflineEarningValue();  // a second tap
    EXPECT_FLOAT_EQ(b.run.record().cash, before + 2469);
    b.run.h.StepSeconds(0.3f);
    EXPECT_FALSE(b.OfflineShown()) << "the welcome-back amount is not offered again";
}

TEST(OfflineDoubleUp, TheDoubledAmountHasDecimalsOnlyBelowAThousand) {
    GameRun run;
    run.h.Step();
    OfflineEarningDoubleAfterADSPopup& doubled = *run.gm().offlineEarningDoubleAfterADSPopup;
    // The limit applies to the doubled amount: 499.9 gives 999.8, still below a thousand and shown
    // with two decimals, while 500 gives 1000 and loses them.
    doubled.Show(499.9f);
    EXPECT_EQ(doubled.priceText->text(), "$999.80");
    doubled.Show(500);
    EXPECT_EQ(doubled.priceText->text(), "$1,000");
}

TEST(OfflineDoubleUp, AnAmountOfferedBeforeTheTapAddsToWhatItPaysTwice) {
    GameRun run;
    run.h.Step();
    run.record().OweOfflineEarning(100);
    run.gm().DoubleOfflineEarning_ActionAfterFinishedAdvert();
    // A whole amount has no decimals even below a thousand.
    EXPECT_EQ(run.gm().offlineEarningDoubleAfterADSPopup->priceText->text(), "$200");
    run.record().OweOfflineEarning(300);
    // Taken after the second offer and before paying, so the difference is the payment alone.
    const float before = run.record().cash;
    run.gm().offlineEarningDoubleAfterADSPopup->Func_AddOfflineEarningValue();
    // The label was set when the popup opened, but the payment reads the record at the press: (100
    // + 300) * 2 = 800, not the 200 on screen.
    EXPECT_FLOAT_EQ(run.record().cash, before + 800);
    EXPECT_EQ(run.record().owedOfflineEarning(), 0.0f);
}

// "Double up!" bets the amount on a break; when no reward comes, the amount is offered again
// and "Collect" pays it once.
TEST(OfflineDoubleUp, AMissingRewardOffersTheAmountAgainToCollectOnce) {
    // Each case is another way to get no reward: no service, nothing loaded, a failed load, a
    // failed show, and a break the player leaves early.
    struct Case {
        const char* what;
        std::optional<SponsoredBreakService::Mode> mode;
        bool skip;  // a break shows and the player skips it
    };
    for (const Case& c : {Case{"no advertising service", std::nullopt, false},
                          Case{"never loaded", SponsoredBreakService::Mode::none, false},
                          Case{"load fails", SponsoredBreakService::Mode::failLoad, false},
                          Case{"show fails", SponsoredBreakService::Mode::failShow, false},
                          Case{"skipped", SponsoredBreakService::Mode::ready, true}}) {
        // A fresh run for each case, as the mode is fixed when the service is built.
        BoosterRun b(c.mode);
        b.OfferOffline(1234.5f);
        const float before = b.run.record().cash;
        ASSERT_TRUE(b.run.h.Press("Popups/OfflineEarningPopup/Panel/DoubleUp")) << c.what;
        if (c.skip) b.SkipBreak();
        b.run.h.StepSeconds(0.5f);
        // The flag is static and belongs to no single break, so each failing path has to lower it
        // itself.
        EXPECT_FALSE(GameManager::pauseBeacuseADS) << c.what;
        EXPECT_TRUE(b.OfflineShown()) << c.what;
        // The message is for a break that could not be shown; a player who skipped one has seen it
        // and gets no message.
        EXPECT_EQ(b.run.gm().noAdvertMessage->shown(), !c.skip) << c.what;
        ASSERT_TRUE(b.run.h.Press("Popups/OfflineEarningPopup/Panel/Collect")) << c.what;
        // The plain amount, not the doubled one, since no reward came.
        EXPECT_FLOAT_EQ(b.run.record().cash, before + 1234.5f) << c.what;
        b.run.h.StepSeconds(0.3f);
        EXPECT_FALSE(b.OfflineShown()) << c.what;
        // Closing the popup must hand input back to the main canvas, or the game would stay on
        // screen without taking taps.
        EXPECT_TRUE(b.run.gm().mainCanvas->GetComponent<engine::FadeGroup>()->interactable) << c.what;
    }
}

TEST(NoAdvert, TheMessageShowsForTwoSecondsAndTheNextTimeAwayStillEarns) {
    // A service is installed here but has no break to offer, unlike a run with no service.
    BoosterRun b(SponsoredBreakService::Mode::none);
    ASSERT_TRUE(b.run.h.Press("Canvas/BottomBar/BoosterX2"));
    b.run.h.Step();
    EXPECT_TRUE(b.run.gm().noAdvertMessage->shown());
    EXPECT_EQ(b.run.h.Text("Popups/NoAdvertMessage/Text"), "No sponsored break is available right now");
    // The two waits bracket the two seconds: still shown after 1.8 s, gone after 2.1 s.
    b.run.h.StepSeconds(1.8f);
    EXPECT_TRUE(b.run.gm().noAdvertMessage->shown());
    b.run.h.StepSeconds(0.3f);
    EXPECT_FALSE(b.run.gm().noAdvertMessage->shown());
    EXPECT_FALSE(b.run.record().isBooster);

    // A real time away after the tap earns its offline income.
    b.run.record().BoughtManager(0);
    // Pause, clock, return, in this order and with no frame in between, as when the system
    // suspends the game; the time between the two notices is what earns.
    b.run.h.engine().NotifyPause(true);
    b.run.h.AdvanceClock(2 * 3600);
    b.run.h.engine().NotifyPause(false);
    b.run.h.StepSeconds(0.3f);
    EXPECT_TRUE(b.OfflineShown());
}

TEST(Banner, OnTheBarIsThreeHundredHighOnTheBottomEdgeWithOneSpacerOffItIsOneSixty) {
    BoosterRun b;
    engine::Object& content = *b.run.gm().scrollViewContent;
    // Counts by name over all children, so a second spacer added by mistake shows up as 2.
    auto spacers = [&] {
        int n = 0;
        for (std::size_t i = 0; i < content.childCount(); ++i) n += content.child(i)->name() == "BannerSpacer";
        return n;
    };
    const engine::RectTransform& bar = *MainUI::instance->bottomPanel;
    // Measured anew on each call, because switching the banner changes the bar's rectangle.
    auto barRect = [&] { return bar.WorldRect(); };
    EXPECT_FLOAT_EQ(barRect().h, 160);
    OrvinADSManager::instance->SetBannerVariable(true);
    EXPECT_FLOAT_EQ(barRect().h, 300);
    // y grows downwards, so y plus height is the lower edge. It stays on the canvas's edge, which
    // means the bar grows upwards.
    EXPECT_FLOAT_EQ(barRect().y + barRect().h, engine::kCanvasHeight);
    EXPECT_EQ(spacers(), 1);
    EXPECT_TRUE(b.run.h.IsActive("SponsoredBreak/Banner"));
    // Ten units below the top of the 300-high bar; buttons hung from its lower edge would end up
    // behind the banner.
    EXPECT_FLOAT_EQ(b.run.h.Find("Canvas/BottomBar/BoosterX2")->GetComponent<engine::RectTransform>()->WorldRect().y,
                    engine::kCanvasHeight - 300 + 10)
        << "the buttons keep the top of the bar, above the banner";

    // Switching off has to undo both the height and the banner itself.
    OrvinADSManager::instance->SetBannerVariable(false);
    EXPECT_FLOAT_EQ(barRect().h, 160);
    EXPECT_FLOAT_EQ(barRect().y + barRect().h, engine::kCanvasHeight);
    EXPECT_FALSE(b.run.h.IsActive("SponsoredBreak/Banner"));
}

namespace {

// Runs of the game on one data directory, each later on the clock than the one before; the
// first has the bar's manager, so time away earns.
struct AwayRuns {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("storeys-owed-" + std::to_string(::getpid()));
    // The fake clock's default time, at which the first run below starts too, since it is given no
    // other.
    std::int64_t start = engine::FakeClock().UtcNowTicks();
    float capped = 0;  // the earnings of a whole capped time away
    float rate = 0;    // of the self-running floors, per second away

    // The first run lives and ends inside this constructor, so its records are forgotten before
    // Later builds the next game.
    AwayRuns() {
        std::filesystem::remove_all(dir);
        GameRun first({.dataDir = dir});
        first.h.Step();
        first.record().BoughtManager(0);
        first.record().OnSaveToDisk();
        // Time away earns a tenth of the floors' normal rate: ten cash a second in play is one a
        // second away.
        rate = first.record().totalCashPerSecond() * 0.1f;
        // Earnings stop growing after maxTimeOfflineEarning seconds, so this is the most one
        // absence can bring.
        capped = rate * first.record().maxTimeOfflineEarning;
    }
    // Declare AwayRuns before the runs it hands out: they are then destroyed first, and the
    // directory goes after its last user.
    ~AwayRuns() { std::filesystem::remove_all(dir); }

    // A run `seconds` after the first, past its welcome and the day's reward.
    std::unique_ptr<BoosterRun> Later(double seconds) {
        // On the heap because the installer inside holds the address of the service beside it, so
        // a BoosterRun cannot be copied out of here. The seconds count from the first run, not the
        // previous one, so callers pass growing values such as 7200, 7260 and 7320.
        auto b = std::make_unique<BoosterRun>(
            SponsoredBreakService::Mode::ready,
            engine::Harness::Options{.dataDir = dir,
                                     .clockUtcTicks = start + static_cast<std::int64_t>(seconds * kTicksPerSecond)});
        // The earnings popup waits behind the daily reward, so the reward is claimed first. A run
        // without it, such as a second one on the same day, skips this.
        if (engine::Object* daily = b->run.h.Find("Popups/DailyRewardPopup");
            daily != nullptr && daily->GetComponent<engine::FadeGroup>()->alpha > 0) {
            (void)b->run.h.Press("Popups/DailyRewardPopup/Panel/Claim");
            // Time for the reward to fade out and the earnings popup to take its turn.
            b->run.h.StepSeconds(0.5f);
        }
        return b;
    }
};

float Offered(BoosterRun& b) { return b.run.gm().offlineEarningPopup->GetCalculatedOfflineEarningValue(); }

}  // namespace

// Offline earnings not collected when the game closes (the welcome-back popup still open,
// or "Double up!" bet on a break under way) are owed: the next start offers them again with
// what the new time away earned, and once collected they are paid once.
TEST(OfflineOwed, AnAmountNotCollectedBeforeTheGameClosedIsOfferedAgainAndPaidOnce) {
    enum class Left { popupOpen, breakUnderWay };
    struct Case {
        const char* what;
        Left left;
        bool quit;  // the normal quit path; otherwise the process dies after a periodic save
    };
    for (const Case& c : {Case{"popup open, quit", Left::popupOpen, true},
                          Case{"popup open, killed", Left::popupOpen, false},
                          Case{"break under way, quit", Left::breakUnderWay, true},
                          Case{"break under way, killed", Left::breakUnderWay, false}}) {
        // A new set of runs, and so an empty directory, for each case.
        AwayRuns runs;
        {
            auto b = runs.Later(2 * 3600);
            ASSERT_TRUE(b->OfflineShown()) << c.what;
            // Two hours away already reach the cap, so the offer is exactly the capped amount.
            EXPECT_FLOAT_EQ(Offered(*b), runs.capped) << c.what;
            if (c.left == Left::breakUnderWay) {
                ASSERT_TRUE(b->run.h.Press("Popups/OfflineEarningPopup/Panel/DoubleUp")) << c.what;
                // Two seconds in, the break is still running and its reward not yet given.
                b->run.h.StepSeconds(2);
                ASSERT_TRUE(b->run.h.IsActive("SponsoredBreak/Card")) << c.what;
            }
            if (c.quit) {
                b->run.gm().OnApplicationQuit();
            } else {
                // This run is then dropped at the end of the block with no quit call, so what the
                // periodic save wrote has to be enough.
                b->run.h.StepSeconds(16);  // a periodic save
            }
        }
        // The lambda ends this run before the third one starts and passes on its cash. It uses
        // EXPECT throughout, because ASSERT needs a function that returns nothing.
        const float cash = [&] {
            auto b = runs.Later(2 * 3600 + 60);
            EXPECT_TRUE(b->OfflineShown()) << c.what;
            const float offered = Offered(*b);
            EXPECT_GE(offered, runs.capped) << c.what;
            // The starts lie 60 s apart, so 90 s' worth leaves some slack for the new time away.
            EXPECT_LE(offered, runs.capped + runs.rate * 90) << c.what << ": the new minute away, not a second cap";
            const float before = b->run.record().cash;
            EXPECT_TRUE(b->run.h.Press("Popups/OfflineEarningPopup/Panel/Collect")) << c.what;
            EXPECT_FLOAT_EQ(b->run.record().cash, before + offered) << c.what;
            b->run.gm().OnApplicationQuit();
            return b->run.record().cash;
        }();
        auto b = runs.Later(2 * 3600 + 120);
        // What is owed now can come from the last minute alone; an amount that survived its
        // payment would put the debt far above this limit.
        EXPECT_LE(b->run.record().owedOfflineEarning(), runs.rate * 90) << c.what << ": paid once";
        // The payment must have reached the disk too: clearing the debt without saving the cash
        // would lose it.
        EXPECT_GE(b->run.record().cash, cash) << c.what;
    }
}

// A second offer while the first is still open (a pause, and the game back a week later)
// adds to it, each under its own cap; collecting pays both.
TEST(OfflineOwed, OffersWhileThePopupIsOpenAddUp) {
    AwayRuns runs;
    auto b = runs.Later(2 * 3600);
    ASSERT_TRUE(b->OfflineShown());
    b->run.h.engine().NotifyPause(true);
    // A week is far beyond the cap, so this absence adds exactly one more capped amount. Two
    // absences under one shared cap would still give one.
    b->run.h.AdvanceClock(7 * 24 * 3600);
    b->run.h.engine().NotifyPause(false);
    b->run.h.StepSeconds(0.5f);
    ASSERT_TRUE(b->OfflineShown());
    EXPECT_FLOAT_EQ(Offered(*b), 2 * runs.capped);
    // The open popup has to redraw its label, not just raise the amount behind it.
    EXPECT_EQ(b->run.h.Text("Popups/OfflineEarningPopup/Panel/Amount"),
              NumberFormatter::ToString(2 * runs.capped, true, true, true));
    const float before = b->run.record().cash;
    ASSERT_TRUE(b->run.h.Press("Popups/OfflineEarningPopup/Panel/Collect"));
    EXPECT_FLOAT_EQ(b->run.record().cash, before + 2 * runs.capped);
    b->run.h.StepSeconds(0.5f);
    EXPECT_FALSE(b->OfflineShown()) << "nothing more is offered";
}

// A return to the game while the amount is on screen (the welcome-back popup open, its break
// under way) offers it no second time: the doubled popup alone pays it, once.
TEST(OfflineOwed, AReturnWhileTheAmountIsOnScreenDoesNotOfferItAgain) {
    AwayRuns runs;
    auto b = runs.Later(2 * 3600);
    ASSERT_TRUE(b->OfflineShown());
    // No clock time passes between the two calls, so this return has nothing of its own to add.
    b->run.h.engine().NotifyPause(true);
    b->run.h.engine().NotifyPause(false);
    b->run.h.StepSeconds(0.3f);
    // Read from the record after the first return, so the sum below is compared with what is
    // really owed by then.
    const float owed = b->run.record().owedOfflineEarning();
    ASSERT_TRUE(b->run.h.Press("Popups/OfflineEarningPopup/Panel/DoubleUp"));
    b->run.h.StepSeconds(1);
    // The second return comes one second into the break, while the amount is staked on it and the
    // welcome-back popup is closed.
    b->run.h.engine().NotifyPause(true);
    b->run.h.engine().NotifyPause(false);
    // Runs the break to its end from here, so the reward arrives after the return.
    b->WatchBreak();
    b->run.h.StepSeconds(0.5f);
    EXPECT_FALSE(b->OfflineShown()) << "the welcome-back popup stays closed behind the doubled one";
    const float before = b->run.record().cash;
    ASSERT_TRUE(b->run.h.Press("Popups/OfflineEarningDoubleAfterADSPopup/Panel/Collect"));
    // Twice the debt and no more: an offer repeated by either return would raise it. The debt must
    // then be 0, or the next start would offer it again.
    EXPECT_FLOAT_EQ(b->run.record().cash, before + 2 * owed);
    b->run.h.StepSeconds(0.5f);
    EXPECT_FALSE(b->OfflineShown());
    EXPECT_EQ(b->run.record().owedOfflineEarning(), 0.0f);
}
