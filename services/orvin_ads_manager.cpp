// The advert manager and the rewarded-advert request.
#include "services/orvin_ads_manager.h"

#include "economy/player_manager.h"
#include "platform/log.h"
#include "services/ad_pause.h"
#include "services/analytics.h"

void OrvinADSManager::Awake() { ClaimInstance(); }

void OrvinADSManager::Start() {
    AdvertService::current().Initialize();
    CreateAndLoadRewardedAd();
}

void OrvinADSManager::CreateAndLoadRewardedAd() {
    rewardedAd = AdvertService::current().CreateRewardedAdvert();
    engine::Ref<OrvinADSManager> self(this);
    RewardedAdvert::Handlers handlers;
    handlers.onFailedToLoad = [self](const std::string& message) {
        if (auto* manager = self.get()) manager->HandleRewardedAdFailedToLoad(message);
    };
    rewardedAd->Load(std::move(handlers));
}

void OrvinADSManager::ShowRewardedVideo(BoosterType boosterType) {
    SetPauseBecauseAds(true);
    if (PlayerManager* player = PlayerManager::instance()) {
        player->boosterType = boosterType;
    } else {
        engine::Log::Warning("adverts: no player record to store the booster type in");
    }
    AnalyticsService::LogEvent("Rewarded_Video_Started", {AnalyticsParameter("booster_type", BoosterTypeName(boosterType))});
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        AnalyticsService::LogEvent("Show_rewarded");
        DesignEventSdk::NewDesignEvent("Show_rewarded");
        return;
    }
    engine::Log::Info(std::string("Rewarded advert for ") + BoosterTypeName(boosterType) +
                      " requested, but none is loaded: nothing shown, nothing granted");
}

const char* OrvinADSManager::BoosterTypeName(BoosterType type) {
    switch (type) {
        case BoosterType::x2: return "x2";
        case BoosterType::extraCash: return "extraCash";
        case BoosterType::doubleOfflineEarning: return "doubleOfflineEarning";
        case BoosterType::randomBonus: return "randomBonus";
        case BoosterType::cutTimerToUnlockSlot: return "cutTimerToUnlockSlot";
        case BoosterType::none: return "none";
    }
    return "unknown";
}

void OrvinADSManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}
