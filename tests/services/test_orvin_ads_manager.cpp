// The rewarded-advert request: what it notes and logs with no advert loaded (the only case
// this build's advertising service has), and with a loaded advert from a test service.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "economy/player_manager.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "services/ad_pause.h"
#include "services/orvin_ads_manager.h"
#include "tests/services/analytics_lines.h"

using namespace engine;

namespace {

// A scene with the advert manager, a player record and the pause receiver, for one test.
class AdvertScene {
public:
    AdvertScene() {
        PlayerManager::SetInstance(std::make_unique<PlayerManager>(PlayerManager::Empty{}));
        SetPauseBecauseAdsReceiver([this](bool paused) { pauseBecauseAds = paused; });
        h.engine().RegisterScene("main", [] { Object::Create("Adverts")->AddComponent<OrvinADSManager>(); });
        h.engine().LoadScene("main");
        h.Step();
    }
    ~AdvertScene() {
        SetPauseBecauseAdsReceiver(nullptr);
        PlayerManager::SetInstance(nullptr);
    }

    Harness h;
    std::optional<bool> pauseBecauseAds;
};

class LoadedAdvert final : public RewardedAdvert {
public:
    explicit LoadedAdvert(int& shows) : shows_(shows) {}
    void Load(Handlers handlers) override {
        if (handlers.onLoaded) handlers.onLoaded();
    }
    bool IsLoaded() const override { return true; }
    void Show() override { ++shows_; }

private:
    int& shows_;
};

class ServiceWithAdverts final : public AdvertService {
public:
    std::unique_ptr<RewardedAdvert> CreateRewardedAdvert() override { return std::make_unique<LoadedAdvert>(shows); }
    int shows = 0;
};

}  // namespace

TEST(RewardedVideo, WithoutALoadedAdvertTheRequestIsNotedAndLoggedAndGrantsNothing) {
    AdvertScene scene;
    ASSERT_NE(OrvinADSManager::instance, nullptr);
    EXPECT_TRUE(scene.h.log().Contains(
        "HandleRewardedAdFailedToLoad event received with message: no advertising service on this device"));

    PlayerManager& player = *PlayerManager::instance();
    const std::vector<std::pair<BoosterType, const char*>> kinds = {
        {BoosterType::x2, "x2"},
        {BoosterType::extraCash, "extraCash"},
        {BoosterType::doubleOfflineEarning, "doubleOfflineEarning"},
        {BoosterType::randomBonus, "randomBonus"},
        {BoosterType::cutTimerToUnlockSlot, "cutTimerToUnlockSlot"},
        {BoosterType::none, "none"}};
    for (const auto& [type, name] : kinds) {
        scene.pauseBecauseAds.reset();
        OrvinADSManager::instance->ShowRewardedVideo(type);
        EXPECT_EQ(scene.pauseBecauseAds, true) << name;
        EXPECT_EQ(player.boosterType, type) << name;
    }
    scene.h.Step(5);
    EXPECT_EQ(player.cash, 0);
    EXPECT_EQ(player.gold, 0);
    EXPECT_FALSE(player.isBooster);
    EXPECT_TRUE(scene.h.log().Contains("none is loaded: nothing shown, nothing granted"));

    const auto lines = ReadAnalyticsLines();
    ASSERT_EQ(lines.size(), kinds.size());  // no "Show_rewarded" of either kind
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(lines[i]["name"], "Rewarded_Video_Started");
        EXPECT_EQ(lines[i]["parameters"], nlohmann::json({{"booster_type", kinds[i].second}}));
    }
}

TEST(RewardedVideo, ALoadedAdvertIsShownAndBothShowEventsFollowTheRequestEvent) {
    ServiceWithAdverts service;
    AdvertService::Install(&service);
    AdvertScene scene;
    OrvinADSManager::instance->ShowRewardedVideo(BoosterType::x2);
    AdvertService::Uninstall(&service);

    EXPECT_EQ(service.shows, 1);
    EXPECT_EQ(scene.pauseBecauseAds, true);
    EXPECT_EQ(AnalyticsSequence(),
              (std::vector<std::string>{"event:Rewarded_Video_Started", "event:Show_rewarded", "design:Show_rewarded"}));
}

TEST(RewardedVideo, WithoutAPlayerRecordTheRequestStillMarksThePauseAndLogs) {
    AdvertScene scene;
    PlayerManager::SetInstance(nullptr);
    OrvinADSManager::instance->ShowRewardedVideo(BoosterType::x2);
    EXPECT_EQ(scene.pauseBecauseAds, true);
    EXPECT_TRUE(scene.h.log().Contains("no player record", LogLevel::Warning));
    EXPECT_EQ(AnalyticsSequence(), std::vector<std::string>{"event:Rewarded_Video_Started"});
}
