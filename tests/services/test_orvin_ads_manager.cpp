// The rewarded-advert request and the reward's delivery: with no advertising service (no
// advert ever loads) and with a test service whose adverts load and report at once.
#include <gtest/gtest.h>

#include <optional>

#include "tests/services/advert_scene.h"
#include "tests/services/analytics_lines.h"

using namespace engine;

namespace {

// An advert that loads at once and, when shown, reports what the test asks for.
class InstantService;

// Load reports success before it returns, and Show reports the outcome before it returns unless
// the service holds events back. The advert keeps a reference to its service, so the service has
// to outlive it. Show is defined further down because it needs the complete InstantService.
class InstantAdvert final : public RewardedAdvert {
public:
    explicit InstantAdvert(InstantService& service) : service_(service) {}
    void Load(Handlers handlers) override {
        // The handlers are stored first because the callback on the next line is taken from the
        // member; the parameter has been moved from by then. Each handler is tested before its
        // call, since one may be left unset.
        handlers_ = std::move(handlers);
        if (handlers_.onLoaded) handlers_.onLoaded();
    }
    // One advert serves one showing: this turns false at Show and never goes back, so a further
    // request needs a new advert from the service.
    bool IsLoaded() const override { return !shown_; }
    void Show() override;

private:
    InstantService& service_;
    bool shown_ = false;
    Handlers handlers_;
};

// The flags earn and holdEvents are read when an advert is shown, not when it is made, so a test
// may change them after the manager already holds its advert. The counters shows and made let a
// test check that adverts are replaced one for one.
class InstantService final : public AdvertService {
public:
    std::unique_ptr<RewardedAdvert> CreateRewardedAdvert() override {
        ++made;
        return std::make_unique<InstantAdvert>(*this);
    }
    // Reports the reward and the close of the advert shown last, as a service's own thread would.
    void FireHeldEvents() {
        // The reward goes out before the close, the same order Show uses. This path does not look
        // at earn: a held advert reports its reward regardless.
        if (held.onUserEarnedReward) held.onUserEarnedReward();
        if (held.onClosed) held.onClosed();
    }
    int shows = 0, made = 0;
    bool earn = true;
    bool holdEvents = false;
    // A copy of the shown advert's handlers, so they can still be fired after that advert has been
    // destroyed.
    RewardedAdvert::Handlers held;
};

void InstantAdvert::Show() {
    ++service_.shows;
    // Set before any callback runs, so code reacting to the reward or the close already sees this
    // advert as used up.
    shown_ = true;
    if (service_.holdEvents) {
        service_.held = handlers_;
        return;
    }
    // With earn false the close is reported alone, which is how an advert abandoned before its
    // reward looks to the manager.
    if (service_.earn && handlers_.onUserEarnedReward) handlers_.onUserEarnedReward();
    if (handlers_.onClosed) handlers_.onClosed();
}

}  // namespace

TEST(RewardedVideo, WithoutALoadedAdvertTheRequestIsLoggedThenTakenBackAndThePlayerIsTold) {
    AdvertScene scene;
    scene.h.Step();  // the failure reaches the manager through the main thread's queue
    EXPECT_TRUE(scene.h.log().Contains(
        "HandleRewardedAdFailedToLoad event received with message: no advertising service on this device"));

    const std::vector<std::pair<BoosterType, const char*>> kinds = {
        {BoosterType::x2, "x2"},
        {BoosterType::extraCash, "extraCash"},
        {BoosterType::doubleOfflineEarning, "doubleOfflineEarning"},
        {BoosterType::randomBonus, "randomBonus"},
        {BoosterType::cutTimerToUnlockSlot, "cutTimerToUnlockSlot"},
        {BoosterType::none, "none"}};
    for (const auto& [type, name] : kinds) {
        // Cleared on each pass so that the expected list below holds the calls of this type alone.
        scene.host.calls.clear();
        scene.ads().ShowRewardedVideo(type);
        // The pause flag is already back before the next Step, while the message and the "missed"
        // call are checked after it. A flag left standing would make a later real pause look like
        // one caused by an advert.
        EXPECT_FALSE(scene.host.pauseBecauseAds) << name << ": the next resume is a real return again";
        EXPECT_EQ(scene.player().boosterType, type) << name;
        scene.h.Step();
        EXPECT_EQ(scene.host.calls, (std::vector<std::string>{"message", std::string("missed ") + name})) << name;
    }
    EXPECT_EQ(scene.player().cash, 0);
    EXPECT_FALSE(scene.player().isBooster);
    EXPECT_EQ(scene.probe->pauses, 0);

    const auto lines = ReadAnalyticsLines();
    // An assertion that stops the test, because the loop below indexes lines by the position in
    // kinds. Six requests must leave exactly six lines.
    ASSERT_EQ(lines.size(), kinds.size());  // no "Show_rewarded" of either kind
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(lines[i]["name"], "Rewarded_Video_Started");
        EXPECT_EQ(lines[i]["parameters"], nlohmann::json({{"booster_type", kinds[i].second}}));
    }
}

TEST(RewardedVideo, ALoadedAdvertIsShownAndBothShowEventsFollowTheRequestEvent) {
    InstantService service;
    // Installed before the scene is built, because the manager needs a service to get its first
    // advert from. The service is also declared before the scene, so it is destroyed after it.
    AdvertService::Install(&service);
    AdvertScene scene;
    scene.ads().ShowRewardedVideo(BoosterType::x2);
    EXPECT_EQ(service.shows, 1);
    // The flag is checked before any Step, so the close that the instant advert has already
    // reported has not been handled yet.
    EXPECT_TRUE(scene.host.pauseBecauseAds);
    EXPECT_EQ(AnalyticsSequence(),
              (std::vector<std::string>{"event:Rewarded_Video_Started", "event:Show_rewarded", "design:Show_rewarded"}));
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, EachRewardReachesTheGameOnTheMainThreadByTheStoredType) {
    InstantService service;
    AdvertService::Install(&service);
    AdvertScene scene;
    // Only the cutTimerToUnlockSlot case carries this index, as the 7 in its expected call; the
    // other types ignore it.
    scene.ads().indexOfSlotForBenefits = 7;
    const std::vector<std::pair<BoosterType, std::vector<std::string>>> cases = {
        {BoosterType::x2, {"x2"}},
        {BoosterType::extraCash, {"extraCash"}},
        {BoosterType::doubleOfflineEarning, {"doubleOfflineEarning"}},
        {BoosterType::randomBonus, {"randomBonus"}},
        {BoosterType::cutTimerToUnlockSlot, {"cutTimerToUnlockSlot 7"}},
        {BoosterType::none, {}}};
    for (const auto& [type, want] : cases) {
        scene.host.calls.clear();
        scene.ads().ShowRewardedVideo(type);
        EXPECT_TRUE(scene.host.calls.empty()) << "nothing before the main thread's queue runs";
        // One Step has to both deliver the reward and leave a fresh advert ready, since the next
        // pass asks for a showing straight away.
        scene.h.Step();
        EXPECT_EQ(scene.host.calls, want) << OrvinADSManager::BoosterTypeName(type);
    }
    EXPECT_EQ(service.shows, 6) << "each advert after the first is the one made when the last closed";
    // One advert from the start plus one replacement after each of the six closes makes seven; the
    // last one is never shown.
    EXPECT_EQ(service.made, 7);
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, ADoubleProfitRewardWhileABoosterRunsIsDropped) {
    InstantService service;
    AdvertService::Install(&service);
    AdvertScene scene;
    // With a booster already running, the x2 reward produces no call at all, not even the "missed"
    // one used when an advert closes without its reward.
    scene.player().isBooster = true;
    scene.ads().ShowRewardedVideo(BoosterType::x2);
    scene.h.Step();
    EXPECT_TRUE(scene.host.calls.empty());
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, ACutTimerRewardGoesToTheFloorStoredLast) {
    InstantService service;
    service.earn = false;
    AdvertService::Install(&service);
    AdvertScene scene;
    scene.ads().indexOfSlotForBenefits = 3;
    // There is a single stored index and the last write wins: 3 is overwritten by 12, so the
    // reward names floor 12.
    scene.ads().indexOfSlotForBenefits = 12;  // the player looked at another floor since
    service.earn = true;
    scene.ads().ShowRewardedVideo(BoosterType::cutTimerToUnlockSlot);
    scene.h.Step();
    EXPECT_EQ(scene.host.calls, std::vector<std::string>{"cutTimerToUnlockSlot 12"});
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, AnAdvertClosedWithoutItsRewardGivesBackWhatTheRequestPutAside) {
    InstantService service;
    service.earn = false;
    AdvertService::Install(&service);
    AdvertScene scene;
    scene.ads().ShowRewardedVideo(BoosterType::doubleOfflineEarning);
    scene.h.Step();
    // Only the "missed" call is expected. The "message" that goes with a request for which no
    // advert is available does not appear here, since an advert was shown.
    EXPECT_EQ(scene.host.calls, std::vector<std::string>{"missed doubleOfflineEarning"});
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, EventsOfAManagerThatIsGoneAreDropped) {
    InstantService service;
    service.holdEvents = true;
    AdvertService::Install(&service);
    {
        // The inner block destroys the scene before the service is uninstalled.
        AdvertScene scene;
        scene.ads().ShowRewardedVideo(BoosterType::x2);
        OrvinADSManager::instance->object().Destroy();
        // Destroy takes effect by the end of this Step, and the assertion below confirms the
        // manager is gone before the held events are fired.
        scene.h.Step();
        ASSERT_EQ(OrvinADSManager::instance, nullptr);
        service.FireHeldEvents();
        // Gives anything the late events may have queued a chance to run; without this Step the
        // empty call list would prove nothing.
        scene.h.Step();
        EXPECT_TRUE(scene.host.calls.empty());
    }
    AdvertService::Uninstall(&service);
}

TEST(RewardedVideo, WithoutAPlayerRecordTheRequestStillLogs) {
    AdvertScene scene;
    // Removed after the scene is made, so the request itself meets the missing record. The started
    // event still goes out, and no show event follows because no service is installed.
    PlayerManager::SetInstance(nullptr);
    scene.ads().ShowRewardedVideo(BoosterType::x2);
    EXPECT_TRUE(scene.h.log().Contains("no player record", LogLevel::Warning));
    EXPECT_EQ(AnalyticsSequence(), std::vector<std::string>{"event:Rewarded_Video_Started"});
}

TEST(Banner, OnGivesTheTallBarASpacerAndABannerOffGivesTheShortBarAndNone) {
    AdvertScene scene;
    scene.ads().SetBannerVariable(true);
    EXPECT_EQ(scene.host.bottomPanelHeight, 300);
    EXPECT_EQ(scene.host.spacers, 1);
    EXPECT_NE(scene.ads().bannerView, nullptr);

    scene.ads().SetBannerVariable(false);
    EXPECT_EQ(scene.host.bottomPanelHeight, 160);
    EXPECT_EQ(scene.ads().bannerView, nullptr);
    EXPECT_FALSE(scene.ads().banner);

    scene.ads().SetBannerVariable(true);
    // Switching off does not take a spacer away, so the count goes from 1 to 2 on the second
    // switch-on instead of returning to 1.
    EXPECT_EQ(scene.host.spacers, 2) << "each switch-on adds a spacer";

    // Without the bottom panel, a call with true ends in the same state as a call with false: the
    // short bar and no banner view.
    scene.host.bottomPanel = false;
    scene.ads().SetBannerVariable(true);
    EXPECT_EQ(scene.host.bottomPanelHeight, 160) << "no main screen: no banner";
    EXPECT_EQ(scene.ads().bannerView, nullptr);
}
