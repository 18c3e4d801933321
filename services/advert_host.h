// What the advert manager asks of the game: the mark that the next resume is the return from
// an advert, the action of each reward, a word to the player when no advert can be shown,
// and room for the banner on the main screen. The main-scene controller implements it and
// installs it while it lives; with nothing installed every call goes nowhere.
#pragma once

#include "economy/booster_type.h"

class AdvertHost {
public:
    virtual ~AdvertHost() = default;

    // GameManager.pauseBeacuseADS.
    virtual void SetPauseBecauseAds(bool /*paused*/) {}

    // The reward actions, one per booster kind.
    virtual void BoosterX2_ActionAfterFinishedAdvert() {}
    virtual void BoosterExtraCash_ActionAfterFinishedAdvert() {}
    virtual void DoubleOfflineEarning_ActionAfterFinishedAdvert() {}
    virtual void RandomBonus_ActionAfterFinishedAdvert() {}
    virtual void CutTimerToUnlockSlot_ActionAfterFinishedAdvert(int /*index*/) {}

    // The advert asked for with this reward will bring none: nothing was shown, or it was
    // closed before its end. Whatever the request put aside goes back to the player.
    virtual void RewardMissed(BoosterType /*type*/) {}
    // Tells the player, for a moment, that no advert can be shown now.
    virtual void ShowNoAdvertMessage() {}

    // The main screen's bottom bar, which makes room for the banner.
    virtual bool HasBottomPanel() { return false; }
    virtual void SetBottomPanelHeight(float /*height*/) {}
    // A banner spacer at the end of the floor list, then a refresh.
    virtual void UpdateMainViewWhenBannerIsActive() {}

    // The installed host, or one that does nothing.
    static AdvertHost& current();
    // The caller keeps ownership and uninstalls before it goes away; installs nest.
    static void Install(AdvertHost* host);
    static void Uninstall(AdvertHost* host);
};
