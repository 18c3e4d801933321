// The confirmation question, the office and the contract in the real main scene: the sign
// button following the cash, the office's figures before and after a contract, the question's
// answers, the contract with its animation, the rebuilt tower and the three rewards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "popups/after_contract_popup.h"
#include "popups/confirmation_popup.h"
#include "popups/contract_panel.h"
#include "popups/office_popup.h"
#include "popups/tutorial_manager.h"
#include "services/ranking_source.h"
#include "tests/flow/game_run.h"
#include "text/game_colors.h"

namespace {

// A float holds 1e9 exactly, so a purse set to this value equals the first price with no rounding.
// Signing needs strictly more, which makes this the last purse that is refused.
constexpr float kFirstPrice = 1e9f;
// Ends in a slash so that a child's name can follow directly. It is a plain character pointer, so
// callers wrap it in std::string before adding to it.
constexpr const char* kOffice = "Popups/OfficePopup/Panel/";

// A ranking held in memory that keeps the runs in the order they were signed and accepts each one.
// Its list is public, so a test can count the records and read their numbers directly.
class FakeRanking final : public RankingSource {
public:
    bool IsOnline() override { return true; }
    std::vector<RecordedRun> Runs() override { return runs; }
    bool RecordRun(const RecordedRun& run) override {
        runs.push_back(run);
        return true;
    }
    std::vector<RecordedRun> runs;
};

// A game past the welcome animation, with a ranking of its own to watch the signings.
struct OfficeRun : GameRun {
    FakeRanking ranking;
    explicit OfficeRun(engine::Harness::Options options = {}) : GameRun(options) {
        // The welcome has to be over before the introduction can take its taps. The ranking goes
        // in last, so its list starts empty at the point where the test itself begins.
        h.StepSeconds(3.5f);
        PassTheIntroductionAndFirstStage();
        RankingSource::Install(&ranking);
    }
    // Uninstalling comes first because members are destroyed before the base class: the ranking is
    // gone by the time GameRun tears the game down, and nothing may still point at it then.
    ~OfficeRun() { RankingSource::Uninstall(&ranking); }

    // These accessors follow the references from the game manager at each call instead of keeping
    // pointers, so a test can use them on either side of a contract.
    OfficePopup& office() { return *gm().officePopup; }
    ContractPanel& contract() { return *office().contractPanel; }
    ConfirmationPopup& question() { return *contract().confirmationPopup; }
    AfterContractPopup& reward() { return *office().popupAfterContract; }
    engine::Color signTint() { return office().contractButton->object().GetComponent<engine::Image>()->color; }
    // Takes the popup's name under "Popups/" and asks its fade group. The object and its fade
    // group must exist, since both are dereferenced at once.
    bool fullyOpen(const char* popup) {
        return h.Find(std::string("Popups/") + popup)->GetComponent<engine::FadeGroup>()->fullyOpen();
    }

    void OpenOffice() {
        // An ASSERT in a void helper leaves that helper and not the test, so after a failed press
        // the test goes on and its later checks fail as well.
        ASSERT_TRUE(h.Press("Canvas/BottomBar/Office"));
        h.StepSeconds(0.3f);
    }
    // The sign button, then the question's fade-in.
    void Sign() {
        // Does not check that a question appeared: the press also succeeds on the red button, and
        // several tests rely on that to show that nothing follows it.
        ASSERT_TRUE(h.Press(std::string(kOffice) + "ContractButton"));
        h.StepSeconds(0.3f);
    }
    void Answer(const char* button) {
        ASSERT_TRUE(h.Press(std::string("Popups/ConfirmationPopup/BigPanel/") + button));
        // The confirmed action does not run inside the tap but a frame later, so one step would be
        // too tight for callers that look at the outcome.
        h.Step(2);
    }
    // A whole contract from a full purse: the office, the question, "yes", the animation.
    void SignContract() {
        record().shouldConsiderContract();  // the price of the next contract
        // The smallest purse that signs, because cash equal to the price is refused. Adding 1
        // would not do: near 1e9 floats are 64 apart, so 1e9 + 1 rounds back to 1e9.
        record().cash = std::nextafter(record().contractPrice, std::numeric_limits<float>::infinity());
        OpenOffice();
        Sign();
        Answer("Yes");
        // Long enough for the animation to reach the reset and then open the reward popup. A
        // caller finds the level raised and a reward waiting to be chosen.
        h.StepSeconds(3.3f);
    }
};

TEST(Office, TheSignButtonIsRedAndDeadAtThePriceAndWhiteOneStepAbove) {
    OfficeRun run;
    // Exactly the price, the edge of the comparison: a check written as "at least the price" would
    // light the button here and fail the test.
    run.record().cash = kFirstPrice;
    run.OpenOffice();
    ASSERT_TRUE(run.office().isShow);
    EXPECT_EQ(run.signTint(), GameColors::disableColorForButtons);
    run.Sign();
    EXPECT_FALSE(run.question().isAsking()) << "cash equal to the price signs nothing";
    EXPECT_FALSE(run.fullyOpen("ConfirmationPopup"));

    // The next float above 1e9 (floats are 64 apart there): the refresh lights the button.
    run.record().cash = std::nextafter(kFirstPrice, 2e9f);
    // The office stays open and one frame passes, so the colour has to come from the running
    // refresh and not from the popup being opened again.
    run.h.Step();
    EXPECT_EQ(run.signTint(), GameColors::availableColorForButtons);
    run.Sign();
    EXPECT_TRUE(run.question().isAsking());
    EXPECT_TRUE(run.fullyOpen("ConfirmationPopup"));
    // Compared with the looked-up text and not with a literal, so rewording the question does not
    // break the test while showing another key's text does.
    EXPECT_EQ(run.h.Text("Popups/ConfirmationPopup/BigPanel/Text"),
              StringLookup::Lookup(ContractPanel::kQuestionKey));
}

TEST(Office, ShowsContractsAndMultipliersBeforeAndAfterAContractAndTheGoldRewardPaysOne) {
    OfficeRun run;
    // Has to follow the constructor, which has already played the first stage. Without the reset
    // those steps would stand in the history and the comparison with the office's single step
    // would fail.
    TutorialManager::ResetForTests();
    run.OpenOffice();
    // The run starts at level 1 and the office counts contracts as level minus one, so 0. The
    // multiplier is 1.2 to that power: 1.2^0 gives 100% now and 1.2^1 gives 120% after the next
    // contract.
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "Contracts"), "0");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "ProfitNow/Value"), "100%");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "ProfitNext/Value"), "120%");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "Price"), "$1.00 Bi");
    EXPECT_EQ(TutorialManager::playedSteps(), std::vector<int>{OfficePopup::kTutorialStep});
    // The stored mark is what tells a first opening from a later one. It is checked here because
    // the end of the test depends on it to keep the step from playing again.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(OfficePopup::kFirstOpeningKey), 1);
    // Closed again because SignContract opens the office itself from the bottom bar.
    ASSERT_TRUE(run.h.Press(std::string(kOffice) + "Close"));
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.office().isShow);

    run.SignContract();
    ASSERT_EQ(run.record().level, 2);
    EXPECT_TRUE(run.fullyOpen("AfterContractPopup"));
    EXPECT_EQ(run.h.Text("Popups/AfterContractPopup/Panel/Reward2/Text"), "+1 " + StringLookup::Lookup("button2text"));
    // Read after the contract and just before the press, so the difference of one is the reward
    // alone and not something the contract did to the gold.
    const float gold = run.record().gold;
    ASSERT_TRUE(run.h.Press("Popups/AfterContractPopup/Panel/Reward2"));
    run.h.StepSeconds(0.3f);
    EXPECT_EQ(run.record().gold, gold + 1);
    EXPECT_FALSE(run.fullyOpen("AfterContractPopup"));

    run.OpenOffice();
    // Level 2 now, so one contract, 1.2 as the present multiplier and 1.2 x 1.2 = 1.44 as the
    // next. The price has gone from 1e9 to 2e9.
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "Contracts"), "1");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "ProfitNow/Value"), "120%");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "ProfitNext/Value"), "144%");
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "Price"), "$2.00 Bi");
    // The history was not reset in between, so a size of one means that this second opening added
    // no step.
    EXPECT_EQ(TutorialManager::playedSteps().size(), 1u) << "the tutorial stage only at the first opening";
    EXPECT_TRUE(run.office().isShow);
}

TEST(Office, PastTheLastPriceAFloatHoldsItSaysNoFurtherContractIsOfferedAndSignsNothing) {
    OfficeRun run;
    // Level 141 prices the next contract at F(142) x 1e9, still a float; level 142 at
    // F(143) x 1e9, beyond the largest one.
    run.record().level = 141;
    run.OpenOffice();
    const std::string finite = run.h.Text(std::string(kOffice) + "Price");
    EXPECT_EQ(finite.front(), '$') << finite;
    EXPECT_EQ(finite.find("Inf"), std::string::npos) << finite;
    // The office has to be closed and opened again to take up the next level's price.
    ASSERT_TRUE(run.h.Press(std::string(kOffice) + "Close"));
    run.h.StepSeconds(0.3f);

    run.record().level = 142;
    // The largest finite float, so the refusal below cannot come from a purse that is merely too
    // small.
    run.record().cash = std::numeric_limits<float>::max();
    run.OpenOffice();
    EXPECT_EQ(run.h.Text(std::string(kOffice) + "Price"), StringLookup::Lookup(OfficePopup::kNoFurtherContractKey));
    // Guards the comparison above it: if the lookup handed back the key itself for lack of a text,
    // both sides there could match while the player saw a bare key.
    EXPECT_NE(StringLookup::Lookup(OfficePopup::kNoFurtherContractKey), OfficePopup::kNoFurtherContractKey)
        << "the notice has a text";
    EXPECT_EQ(run.signTint(), GameColors::disableColorForButtons);
    run.Sign();
    EXPECT_FALSE(run.question().isAsking()) << "no contract is offered, whatever the cash";
    EXPECT_EQ(run.record().level, 142);
}

TEST(Office, TheMultiplierTextsRoundLikeTheNumberFormat) {
    // The powers of 1.2 in percent. The last one tells rounding from cutting off: 1.2^3 = 1.728,
    // which rounds to 173% where truncation would give 172%.
    for (const auto& [power, want] : std::initializer_list<std::pair<int, const char*>>{
             {0, "100%"}, {1, "120%"}, {2, "144%"}, {3, "173%"}}) {
        EXPECT_EQ(OfficePopup::ProfitPercentText(power), want) << power;
    }
}

TEST(Contract, ResetsTheTowerRecordsTheRunClearsRenovationsAndScrollsToTheStreet) {
    OfficeRun run;
    // From here to the signing, the run gets marks that the contract must either record or wipe: a
    // score, a renovation under way, a list scrolled to the top and a bar in the middle of a sale.
    run.record().pointsToLeaderboard = 42;
    run.record().buyButtonParamsToUnlock[1].unlockingIsActive = true;
    run.record().buyButtonParamsToUnlock[1].unlockSlotStartDateTime = 1;
    // The position runs from 0 at the foot of the list to 1 at its top, so this starts as far from
    // the street as the list goes.
    run.gm().scrollView->verticalNormalizedPosition = 1;
    run.record().GetSlot(0).isProducing = true;

    run.SignContract();
    ASSERT_EQ(run.ranking.runs.size(), 1u);
    // The record has to be made before the reset. Recorded afterwards it would carry contract
    // number 2, and the points would be at risk of having been cleared.
    EXPECT_EQ(run.ranking.runs[0].contractNumber, 1) << "recorded before the reset raised the level";
    EXPECT_EQ(run.ranking.runs[0].score, 42);
    EXPECT_EQ(run.record().level, 2);
    // Exactly zero shows that the purse is emptied and not merely charged. It held the next float
    // above 1e9, so subtracting the price would have left 64.
    EXPECT_EQ(run.record().cash, 0.0f);
    EXPECT_EQ(run.record().XP, 0.0f);
    EXPECT_FALSE(run.office().isShow);
    EXPECT_FALSE(run.fullyOpen("OfficePopup"));
    for (const BuyButtonParamsToUnlock& renovation : run.record().buyButtonParamsToUnlock) {
        EXPECT_FALSE(renovation.unlockingIsActive);
    }
    // An entry may hold a floor row instead of a buy row, in which case its buySlotPanel is null
    // and there is no timer to look at.
    for (const FloorListEntry& entry : run.gm().panels) {
        if (BuySlotPanel* buy = entry.buySlotPanel.get()) {
            EXPECT_EQ(buy->timerToUnlockUI->alpha, 0.0f);
        }
    }
    EXPECT_EQ(run.gm().scrollView->verticalNormalizedPosition, 0.0f);
    // Row 0 must be a floor already and row 1 must be for sale again, which shows the rows
    // themselves were rebuilt and not just the figures in the record.
    ASSERT_TRUE(run.gm().IsFloorRow(0)) << "the tower starts again at its ground floor";
    EXPECT_FALSE(run.gm().IsFloorRow(1));
    // Level 2 means one contract signed, so the ground floor earns 1.2^1 times its basic profit.
    EXPECT_EQ(run.record().GetSlot(0).contractProfitMultiplier, 1.2f);
}

TEST(Contract, CashFallingToThePriceWhileTheQuestionIsOpenMakesYesDoNothing) {
    OfficeRun run;
    run.record().cash = 2e9f;
    run.OpenOffice();
    run.Sign();
    // The price is checked a second time when "yes" is acted on. The question opened with 2e9 in
    // hand, and by the answer the purse has dropped to the refused edge value.
    run.record().cash = kFirstPrice;
    run.Answer("Yes");
    // The same wait as for a real contract, so a reset that came late through the animation would
    // still be caught by the checks below.
    run.h.StepSeconds(3.3f);
    EXPECT_EQ(run.record().level, 1);
    EXPECT_EQ(run.record().cash, kFirstPrice);
    EXPECT_TRUE(run.ranking.runs.empty());
    // The question closes even though its action did nothing, so the player is not left in front
    // of a dead popup.
    EXPECT_FALSE(run.fullyOpen("ConfirmationPopup"));
    EXPECT_TRUE(run.office().isShow) << "the office stays open for another try";
}

TEST(Confirmation, NoRunsNothingAndKeepsTheExperienceYesTwiceSignsOnceAndClearsIt) {
    OfficeRun run;
    run.record().cash = 2e9f;
    // The experience is shown as a whole number: 3.2 becomes "+3 xp" on the card, and the popup's
    // own XP field holds "3 " with a trailing space.
    run.record().XP = 3.2f;
    run.OpenOffice();
    run.Sign();
    EXPECT_EQ(run.h.Text("Popups/ConfirmationPopup/BigPanel/Xp"), "+3 xp");
    run.Answer("No");
    run.h.StepSeconds(0.3f);
    EXPECT_FALSE(run.question().isAsking());
    EXPECT_FALSE(run.fullyOpen("ConfirmationPopup"));
    // After a "no" the result reads false without the question being asked again, and the XP text
    // is kept. Only a "yes" clears it, as the end of this test shows.
    EXPECT_FALSE(run.question().GetResult());
    EXPECT_EQ(run.question().XP, "3 ");
    // The slot is static, so one action is shared by whoever asks. An answer of "no" leaves it
    // filled, which is harmless to the level because nothing calls it.
    EXPECT_TRUE(ConfirmationPopup::afterConfirmationDelegate) << "the action stays in the slot, not run";
    EXPECT_EQ(run.record().level, 1);

    // A question with no experience shows the text an earlier "no" left.
    run.record().XP = 0;
    run.Sign();
    EXPECT_EQ(run.h.Text("Popups/ConfirmationPopup/BigPanel/Xp"), "+3 xp");
    ASSERT_TRUE(run.h.Press("Popups/ConfirmationPopup/BigPanel/Yes"));
    // A second tap with no frame between the two. Its return value is not checked, since it does
    // not matter whether the button takes it, as long as no second contract comes of it.
    run.h.Press("Popups/ConfirmationPopup/BigPanel/Yes");
    run.h.StepSeconds(3.3f);
    // Taking a reward closes the reward popup, so the next press is made on a question that has
    // long been answered, with the screen otherwise free.
    ASSERT_TRUE(run.h.Press("Popups/AfterContractPopup/Panel/Reward1"));
    run.h.StepSeconds(0.3f);
    run.h.Press("Popups/ConfirmationPopup/BigPanel/Yes");
    run.h.StepSeconds(3.3f);
    EXPECT_EQ(run.record().level, 2) << "one contract for two taps";
    EXPECT_EQ(run.ranking.runs.size(), 1u);
    EXPECT_TRUE(run.question().GetResult());
    EXPECT_EQ(run.question().XP, "");
}

// A component of the test's own to start questions on, as a caller does.
struct Asker : engine::Component {};

TEST(Confirmation, ALayoutIndexOfTwoLeavesBothPanelsButStillAsksAndWaits) {
    OfficeRun run;
    ConfirmationPopup& q = run.question();
    auto* asker = engine::Object::Create("Asker")->AddComponent<Asker>();
    int confirmed = 0;
    ConfirmationPopup::afterConfirmationDelegate = [&confirmed] { ++confirmed; };
    // An index of 2 names neither layout, so the alphas are read beforehand and must come out
    // unchanged, whatever values the scene gave them.
    const float smallAlpha = q.smallPanel->alpha, bigAlpha = q.bigPanel->alpha;
    asker->StartRoutine(q.CallConfirmationPanel("ConfirmationPanel_BuyNewBuilding", 2, 0));
    // Far longer than the fade-in, so a question that gave up after a short time would no longer
    // be asking.
    run.h.StepSeconds(2);
    EXPECT_EQ(q.smallPanel->alpha, smallAlpha);
    EXPECT_EQ(q.bigPanel->alpha, bigAlpha);
    EXPECT_TRUE(run.fullyOpen("ConfirmationPopup"));
    EXPECT_TRUE(q.isAsking()) << "no time-out";
    EXPECT_EQ(q.result, ConfirmationPopupStatus::NONE);
    EXPECT_FALSE(q.GetResult());
    // Calling GetResult while the result is still NONE returns false and logs this error. The
    // message is matched exactly as logged, spelling included, so changing it in one place breaks
    // the test.
    EXPECT_TRUE(run.h.log().Contains("Unavailable value to renturn!", engine::LogLevel::Error));

    // Calls the handler directly, without a tap. It records the answer, and the routine that is
    // waiting in CallConfirmationPanel picks it up on a later frame and runs the action.
    q.YesButtonOnPressed();
    EXPECT_EQ(confirmed, 0) << "the action waits a frame after the tap";
    run.h.Step(3);
    EXPECT_EQ(confirmed, 1);

    // The small layout: its title and question, the big card out of the way.
    asker->StartRoutine(q.CallConfirmationPanel("ConfirmationPanel_BuyNewBuilding", ConfirmationPopup::kSmallPanel, 0));
    EXPECT_EQ(q.smallPanel->alpha, 1.0f);
    EXPECT_EQ(q.bigPanel->alpha, 0.0f);
    // Being invisible is not enough, because a panel with alpha 0 that still blocked raycasts
    // could swallow the taps meant for the small card.
    EXPECT_FALSE(q.bigPanel->blocksRaycasts);
    EXPECT_EQ(run.h.Text("Popups/ConfirmationPopup/SmallPanel/Text"),
              StringLookup::Lookup("ConfirmationPanel_BuyNewBuilding"));
    EXPECT_EQ(run.h.Text("Popups/ConfirmationPopup/SmallPanel/Yes"), StringLookup::Lookup("YesButtonText"));
}

TEST(Confirmation, WhileAskingATapOnTheScreenBehindReachesNothing) {
    OfficeRun run;
    run.record().cash = 2e9f;
    run.OpenOffice();
    run.Sign();
    // The office's close button, right under the question's backdrop; a tap the next frame,
    // before the fade-in ends, and one when it is fully shown.
    for (int frames : {0, 20}) {
        run.h.Step(frames);
        // Tap aims at a point and not at a named object, so whatever lies on top there receives
        // it. Press would name the close button and not test the covering in the same way.
        run.h.Tap({980, 300});
        run.h.Step();
        EXPECT_TRUE(run.office().isShow) << frames;
        EXPECT_TRUE(run.question().isAsking()) << frames;
    }
    run.Answer("No");
    run.h.StepSeconds(0.3f);
    // The same point once more as a control. It now closes the office, which proves that the
    // earlier taps were held back by the question and had not simply missed the button.
    run.h.Tap({980, 300});
    run.h.Step();
    EXPECT_FALSE(run.office().isShow) << "with the question gone the close button answers";
}

TEST(AfterContract, TheManagerIsDrawnFromTheFirstNineOnly) {
    OfficeRun run;
    // A fixed seed makes the draws the same in each run of the test. With 400 even draws from nine
    // values, the chance of missing a given one is far below one in a billion.
    engine::Random::Seed(7);
    std::set<int> drawn;
    for (int i = 0; i < 400; ++i) {
        // Each call draws a new manager, even with the popup already open, so there is no need to
        // close it between draws.
        run.reward().ShowPopup();
        drawn.insert(run.reward().managerIndex);
    }
    // Comparing whole sets checks both directions at once: an index of 9 or more would be an extra
    // member, and an index that is not drawn would be missing.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(AfterContract, TheManagerRewardPutsAnOpenFloorToWorkAtOnceAndAClosedOneWhenItOpens) {
    OfficeRun run;
    run.SignContract();
    ASSERT_TRUE(run.fullyOpen("AfterContractPopup"));
    AfterContractPopup& reward = run.reward();
    // Overwrites the random draw after the popup has opened, so the press below hires a known
    // manager.
    reward.managerIndex = 0;  // the bar's, the open ground floor
    EXPECT_FALSE(run.record().GetSlot(0).managerIsWorking());
    ASSERT_TRUE(run.h.Press("Popups/AfterContractPopup/Panel/Reward3"));
    EXPECT_TRUE(run.record().HasBoughtManager(0));
    EXPECT_EQ(run.record().GetSlot(0).managerType, Slot::ManagerType::AutoRun);
    EXPECT_TRUE(run.record().GetSlot(0).managerIsWorking());
    SlotPanel* bar = run.gm().panels[0].slotPanel.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->managerIcon->object().activeSelf());
    run.h.StepSeconds(3);
    // The contract left the purse at zero and nobody taps the bar, so anything in it now was
    // earned by the manager.
    EXPECT_GT(run.record().cash, 0.0f) << "the bar earns by itself";

    // A floor still closed: hired now, at work once its row is made.
    reward.managerIndex = 3;
    // Calls the reward directly with its index, since the popup's own choice was already used for
    // the first manager.
    reward.OnGetProfit(AfterContractPopup::kManagerReward);
    EXPECT_TRUE(run.record().HasBoughtManager(3));
    EXPECT_EQ(run.record().GetSlot(3).managerType, Slot::ManagerType::AutoRun);
    // Hiring and working are separate: the record owns the manager and knows its type, but a
    // closed floor has nothing to run yet.
    EXPECT_FALSE(run.record().GetSlot(3).managerIsWorking());
}

TEST(AfterContract, EachRewardOnceAndAnUnknownIndexChangesNothing) {
    OfficeRun run;
    run.SignContract();
    // Both values are read after the contract and before the choice, so they isolate what the
    // reward itself adds.
    const float hours = run.record().maxTimeOfflineEarning;
    const float gold = run.record().gold;
    ASSERT_TRUE(run.h.Press("Popups/AfterContractPopup/Panel/Reward1"));
    run.h.StepSeconds(0.3f);
    EXPECT_EQ(run.record().maxTimeOfflineEarning, hours + 3600);
    EXPECT_FALSE(run.fullyOpen("AfterContractPopup")) << "one reward per contract";
    // The three rewards take the indices 0 to 2, so 3 names none. Neither the offline time nor the
    // gold may move.
    run.reward().OnGetProfit(3);
    EXPECT_EQ(run.record().maxTimeOfflineEarning, hours + 3600);
    EXPECT_EQ(run.record().gold, gold);
}

}  // namespace

namespace {

// A later run of the game on the same data directory, past the day's reward.
struct LaterRun : GameRun {
    explicit LaterRun(const std::filesystem::path& dir) : GameRun({.dataDir = dir}) {
        h.StepSeconds(0.5f);
        // The daily reward may or may not be showing at this start. Claiming it here puts its gold
        // in the purse before a test reads it, and it no longer covers the reward popup.
        if (engine::Object* daily = h.Find("Popups/DailyRewardPopup"); daily && daily->GetComponent<engine::FadeGroup>()->alpha > 0) {
            // EXPECT and not ASSERT, because the fatal form contains a return statement that a
            // constructor does not allow.
            EXPECT_TRUE(h.Press("Popups/DailyRewardPopup/Panel/Claim"));
            h.StepSeconds(0.5f);
        }
    }
    bool RewardOffered() {
        return h.Find("Popups/AfterContractPopup")->GetComponent<engine::FadeGroup>()->fullyOpen();
    }
};

}  // namespace

// The game closed during the contract animation: once the reset has happened its reward is
// owed and offered at the next start, until one is taken, once; before the reset nothing
// has happened and nothing is owed.
TEST(Contract, ARewardNotChosenBeforeTheGameClosedIsOfferedAtTheNextStartOnce) {
    struct Case {
        const char* what;
        bool afterReset;
        bool quit;  // the normal quit path; otherwise the process dies
    };
    for (const Case& c : {Case{"quit after the reset", true, true}, Case{"killed after the reset", true, false},
                          Case{"quit before the reset", false, true}}) {
        // The process id in the name keeps test processes that run side by side out of each
        // other's saves. Each case then starts from an empty directory.
        const auto dir = std::filesystem::temp_directory_path() / ("storeys-contract-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        float gold = 0;  // after the last run
        {
            OfficeRun run({.dataDir = dir});
            run.record().shouldConsiderContract();
            run.record().cash = std::nextafter(run.record().contractPrice, std::numeric_limits<float>::infinity());
            run.OpenOffice();
            run.Sign();
            run.Answer("Yes");
            // Steps one frame at a time to stop on the frame of the reset, before the reward popup
            // opens. The loop does nothing for the case before the reset, and the limit of 600
            // turns a reset that fails to come into a failure instead of a hang.
            for (int frame = 0; c.afterReset && run.record().level == 1 && frame < 600; ++frame) run.h.Step();
            ASSERT_EQ(run.record().level, c.afterReset ? 2 : 1) << c.what;
            ASSERT_FALSE(run.fullyOpen("AfterContractPopup")) << c.what;
            // When this is skipped, nothing is saved at the end. The next run then sees just what
            // the game had written by itself up to the reset.
            if (c.quit) run.gm().OnApplicationQuit();
        }
        {
            LaterRun second(dir);
            EXPECT_EQ(second.record().level, c.afterReset ? 2 : 1) << c.what;
            EXPECT_EQ(second.RewardOffered(), c.afterReset) << c.what;
            const float before = second.record().gold;  // the day's reward in
            if (c.afterReset) {
                ASSERT_TRUE(second.h.Press("Popups/AfterContractPopup/Panel/Reward2")) << c.what;
                second.h.StepSeconds(0.5f);
                EXPECT_FLOAT_EQ(second.record().gold, before + 1) << c.what;
            }
            // Remembered outside the scope because the third run compares against it. An equal
            // amount there shows that the reward was not paid a second time.
            gold = second.record().gold;
            second.gm().OnApplicationQuit();
        }
        {
            LaterRun third(dir);
            EXPECT_FALSE(third.RewardOffered()) << c.what << ": taken once";
            EXPECT_FLOAT_EQ(third.record().gold, gold) << c.what;
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(Contract, SignedInTheSecondBuildingItBringsTheTowerBackToTheFirstsGroundFloor) {
    OfficeRun run;
    run.record().BoughtBuildingMap(1);
    run.gm().TurnToBuilding(2);
    // Raises the block image by hand, so that finding it down after the contract shows that the
    // contract lowered it.
    run.gm().BlockImageTurn(true);
    ASSERT_EQ(run.gm().currentBuilding(), 2);
    run.SignContract();
    EXPECT_EQ(run.gm().currentBuilding(), 1);
    EXPECT_FALSE(run.gm().BlockImage->activeSelf());
    EXPECT_EQ(run.gm().scrollView->verticalNormalizedPosition, 0.0f);
    // The list holds ten rows for each building: 0 to 9 belong to the first and must be active, 10
    // to 19 to the second and must be hidden. An entry has either a floor row or a buy row, so the
    // object is taken from whichever is there.
    for (std::size_t i = 0; i < 20; ++i) {
        const FloorListEntry& entry = run.gm().panels[i];
        const engine::Object& row = entry.isFloorRow() ? entry.slotPanel->object() : entry.buySlotPanel->object();
        EXPECT_EQ(row.activeSelf(), i < 10) << i;
    }
    ASSERT_TRUE(run.gm().IsFloorRow(0));
}
