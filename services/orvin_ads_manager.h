// The advert manager: the one holder of the rewarded advert, and the request that a booster
// button makes for one. Rewards are delivered when the advertising service reports them;
// the service in this build has no adverts, so a request is noted, logged and grants nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "economy/booster_type.h"
#include "platform/singleton.h"
#include "services/advert_service.h"

class OrvinADSManager : public engine::SingleInstance<OrvinADSManager> {
public:
    using BoosterType = ::BoosterType;

    // The rewarded advert currently loading or loaded; made before the first frame.
    std::unique_ptr<RewardedAdvert> rewardedAd;
    // The floor whose renovation a cutTimerToUnlockSlot advert is for; set by the caller
    // just before the request.
    std::int32_t indexOfSlotForBenefits = 0;

    void Awake() override;
    void Start() override;

    // Asks for a rewarded advert whose reward is `boosterType`: marks the next resume as the
    // return from an advert, stores the type in the player record, logs
    // "Rewarded_Video_Started", then shows the advert if one is loaded (logging
    // "Show_rewarded"). Without a loaded advert nothing more happens: no reward, and the
    // pause mark and the stored type stay.
    void ShowRewardedVideo(BoosterType boosterType);

    // Makes a fresh rewarded advert and starts loading it.
    void CreateAndLoadRewardedAd();

    // "x2", "extraCash", ... as the analytics events name them.
    static const char* BoosterTypeName(BoosterType type);

private:
    void HandleRewardedAdFailedToLoad(const std::string& message);
};
