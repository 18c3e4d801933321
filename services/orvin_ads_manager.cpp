// The advert manager: start-up, the rewarded-advert request and its reward, the banner.
#include "services/orvin_ads_manager.h"

#include <functional>
#include <utility>

#include "economy/player_manager.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "services/advert_host.h"
#include "services/analytics.h"

namespace {

// A handler that runs `work` on the main thread, on the manager if it still exists then.
std::function<void()> OnMainThread(engine::Ref<OrvinADSManager> self, void (OrvinADSManager::*work)()) {
    // The handler itself touches no manager state, it only queues. The reference is resolved
    // inside the queued work, so a manager destroyed in between is skipped.
    return [self, work] {
        engine::MainThreadQueue::Post([self, work] {
            if (auto* manager = self.get()) (manager->*work)();
        });
    };
}

std::function<void(const std::string&)> OnMainThread(engine::Ref<OrvinADSManager> self,
                                                     void (OrvinADSManager::*work)(const std::string&)) {
    return [self, work](const std::string& message) {
        // The message is captured by value, because the service's reference may no longer be valid
        // when the queue runs.
        engine::MainThreadQueue::Post([self, work, message] {
            if (auto* manager = self.get()) (manager->*work)(message);
        });
    };
}

BoosterType StoredBoosterType() {
    PlayerManager* player = PlayerManager::instance();
    return player ? player->boosterType : BoosterType::none;
}

}  // namespace

void OrvinADSManager::Awake() { ClaimInstance(); }

void OrvinADSManager::Start() {
    // The service's default request configuration and default requests: nothing to set.
    engine::AdvertService::current().Initialize();
    // The service is initialised first, since this creates and loads an advert through it at once.
    MakeRewardedAd(HandlerSet::All);
}

void OrvinADSManager::CreateAndLoadRewardedAd() { MakeRewardedAd(HandlerSet::AfterClose); }

// Replaces the advert held so far, which destroys the old object. The two handlers reserved for
// HandlerSet::All only write log lines, so an advert made after a close behaves like the first one
// apart from the log.
void OrvinADSManager::MakeRewardedAd(HandlerSet set) {
    rewardedAd = engine::AdvertService::current().CreateRewardedAdvert();
    engine::Ref<OrvinADSManager> self(this);
    engine::RewardedAdvert::Handlers handlers;
    // Nothing has to happen on loading: ShowRewardedVideo asks IsLoaded at the moment of the
    // request.
    handlers.onLoaded = [] {};
    handlers.onUserEarnedReward = OnMainThread(self, &OrvinADSManager::HandleUserEarnedReward);
    handlers.onClosed = OnMainThread(self, &OrvinADSManager::HandleRewardedAdClosed);
    handlers.onFailedToShow = OnMainThread(self, &OrvinADSManager::HandleRewardedAdFailedToShow);
    if (set == HandlerSet::All) {
        handlers.onFailedToLoad = OnMainThread(self, &OrvinADSManager::HandleRewardedAdFailedToLoad);
        handlers.onOpening = OnMainThread(self, &OrvinADSManager::HandleRewardedAdOpening);
    }
    rewardedAd->Load(std::move(handlers));
}

void OrvinADSManager::ShowRewardedVideo(BoosterType boosterType) {
    // Set before the advert is tried; the paths on which nothing appears take it back through
    // NothingShown.
    AdvertHost::current().SetPauseBecauseAds(true);
    if (PlayerManager* player = PlayerManager::instance()) {
        // The service's events carry no booster type, so the reward, close and failure handlers
        // read it back from the record.
        player->boosterType = boosterType;
    } else {
        engine::Log::Warning("adverts: no player record to store the booster type in");
    }
    // Logged for every request, even one that finds no loaded advert; "Show_rewarded" follows only
    // after Show has been called.
    AnalyticsService::LogEvent("Rewarded_Video_Started",
                               {AnalyticsParameter("booster_type", BoosterTypeName(boosterType))});
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // Cleared before showing, so a reward from an earlier advert cannot hide that this one was
        // closed early.
        rewardEarned_ = false;
        rewardedAd->Show();
        AnalyticsService::LogEvent("Show_rewarded");
        DesignEventSdk::NewDesignEvent("Show_rewarded");
        return;
    }
    engine::Log::Info(std::string("Rewarded advert for ") + BoosterTypeName(boosterType) +
                      " requested, but none is loaded: nothing shown, nothing granted");
    NothingShown();
}

void OrvinADSManager::NothingShown() {
    AdvertHost::current().SetPauseBecauseAds(false);
    // The type is read now and captured by value, so a new request that changes the record before
    // the queue runs does not alter which booster is reported as missed. The pause mark is cleared
    // at once, while the message and the give-back wait for the queue.
    const BoosterType type = StoredBoosterType();
    engine::MainThreadQueue::Post([type] {
        AdvertHost& host = AdvertHost::current();
        host.ShowNoAdvertMessage();
        host.RewardMissed(type);
    });
}

void OrvinADSManager::HandleUserEarnedReward() {
    // Set before the record is checked, so the close that follows does not report a missed reward
    // even when there was no record to pay into.
    rewardEarned_ = true;
    PlayerManager* player = PlayerManager::instance();
    if (player == nullptr) {
        engine::Log::Warning("adverts: a reward arrived with no player record to give it to");
        return;
    }
    AdvertHost& host = AdvertHost::current();
    switch (player->boosterType) {
        case BoosterType::x2:
            // An x2 reward is not applied while the record already has isBooster set.
            if (!player->isBooster) host.BoosterX2_ActionAfterFinishedAdvert();
            break;
        case BoosterType::extraCash: host.BoosterExtraCash_ActionAfterFinishedAdvert(); break;
        case BoosterType::doubleOfflineEarning: host.DoubleOfflineEarning_ActionAfterFinishedAdvert(); break;
        case BoosterType::randomBonus: host.RandomBonus_ActionAfterFinishedAdvert(); break;
        case BoosterType::cutTimerToUnlockSlot:
            // The slot index is read when the reward arrives, not when the advert was requested,
            // so it must stay unchanged in between.
            host.CutTimerToUnlockSlot_ActionAfterFinishedAdvert(indexOfSlotForBenefits);
            break;
        case BoosterType::none: break;
    }
}

// Relies on the reward event being handled before the close. Reward then close: the flag is true,
// RewardMissed is skipped, the flag is reset and the next advert is loaded. Close alone: the flag
// is false, so the stored booster type is reported as missed before the next load.
void OrvinADSManager::HandleRewardedAdClosed() {
    // Closed before its end: no reward came, and what the request put aside goes back.
    if (!rewardEarned_) AdvertHost::current().RewardMissed(StoredBoosterType());
    rewardEarned_ = false;
    CreateAndLoadRewardedAd();
}

void OrvinADSManager::HandleRewardedAdFailedToLoad(const std::string& message) {
    engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void OrvinADSManager::HandleRewardedAdOpening() { engine::Log::Info("HandleRewardedAdOpening event received"); }

void OrvinADSManager::HandleRewardedAdFailedToShow(const std::string& message) {
    engine::Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
    // Show had already been called, so the pause mark and whatever the request put aside are
    // undone as if no advert had been loaded.
    NothingShown();
}

// Turning the banner on needs a bottom panel. Without one, `true` takes the same path as `false`:
// no banner is requested and an existing one is removed, though the `banner` field still keeps the
// requested value.
void OrvinADSManager::SetBannerVariable(bool value) {
    banner = value;
    AdvertHost& host = AdvertHost::current();
    if (banner && host.HasBottomPanel()) {
        host.SetBottomPanelHeight(kBottomPanelWithBanner);
        host.UpdateMainViewWhenBannerIsActive();
        RequestBannerAd();
        return;
    }
    host.SetBottomPanelHeight(kBottomPanelWithoutBanner);
    if (bannerView) DestroyBannerAd();
}

void OrvinADSManager::RequestBannerAd() {
    // Switching on twice replaces the banner, so this manager holds at most one.
    if (bannerView) DestroyBannerAd();
    bannerView = engine::AdvertService::current().CreateBannerAdvert();
    bannerView->Load();
}

// Does nothing without a banner, so it may be called repeatedly. Destroy runs before the pointer
// is released, and the empty pointer is what the other methods test for.
void OrvinADSManager::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// These strings go into the analytics events, so changing one changes the reported value.
const char* OrvinADSManager::BoosterTypeName(BoosterType type) {
    switch (type) {
        case BoosterType::x2: return "x2";
        case BoosterType::extraCash: return "extraCash";
        case BoosterType::doubleOfflineEarning: return "doubleOfflineEarning";
        case BoosterType::randomBonus: return "randomBonus";
        case BoosterType::cutTimerToUnlockSlot: return "cutTimerToUnlockSlot";
        case BoosterType::none: return "none";
    }
    // Reached only by a value outside the listed enumerators. With no default case, compilers can
    // warn when a new booster type lacks a name.
    return "unknown";
}
