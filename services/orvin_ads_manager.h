// The advert manager: the one holder of the rewarded advert and of the banner, the request
// that a booster button makes for an advert, and the delivery of its reward to the game
// action of the booster kind. Every event of the advertising service is handed to the main
// thread before it touches game state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "economy/booster_type.h"
#include "platform/adverts.h"
#include "platform/singleton.h"

class OrvinADSManager : public engine::SingleInstance<OrvinADSManager> {
public:
    using BoosterType = ::BoosterType;

    // The banner last requested; empty until the first request and after DestroyBannerAd.
    std::unique_ptr<engine::BannerAdvert> bannerView;
    // The rewarded advert currently loading or loaded; made before the first frame.
    std::unique_ptr<engine::RewardedAdvert> rewardedAd;
    // The floor whose renovation a cutTimerToUnlockSlot advert is for; set by the caller
    // just before the request.
    std::int32_t indexOfSlotForBenefits = 0;
    // Whether the remote configuration asked for a banner.
    bool banner = false;

    void Awake() override;
    void Start() override;

    // Asks for a rewarded advert whose reward is `boosterType`: marks the next resume as the
    // return from an advert, stores the type in the player record, logs
    // "Rewarded_Video_Started", then shows the advert if one is loaded (logging
    // "Show_rewarded"). Without a loaded advert the pause mark is taken back, the player is
    // told for a moment, and whatever the request put aside goes back to them.
    void ShowRewardedVideo(BoosterType boosterType);

    // The next rewarded advert after one closed: a fresh object with the loaded, reward and
    // closed handlers (and the failed-to-show one, so a later failure is not lost either).
    void CreateAndLoadRewardedAd();

    // The banner on (room at the bottom of the main screen, a spacer under the floor list,
    // a new banner) or off (the bar at its own height, the banner gone).
    void SetBannerVariable(bool value);
    void RequestBannerAd();
    void DestroyBannerAd();

    // The reward of the advert just watched, by the booster type stored with the request.
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);

    // "x2", "extraCash", ... as the analytics events name them.
    static const char* BoosterTypeName(BoosterType type);

    // Bottom bar heights with and without the banner.
    static constexpr float kBottomPanelWithBanner = 300;
    static constexpr float kBottomPanelWithoutBanner = 160;

private:
    enum class HandlerSet { All, AfterClose };
    void MakeRewardedAd(HandlerSet set);
    // Nothing was shown: the resume mark goes, the player hears of it, nothing is lost.
    void NothingShown();

    // The advert on screen has paid its reward.
    bool rewardEarned_ = false;
};
