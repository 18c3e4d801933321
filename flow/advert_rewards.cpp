// The controller's side of the adverts: rewards handed to the screens that own them, what a
// missed reward gives back, the "no advert" word and the banner's room on the main screen.
#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "flow/main_ui.h"
#include "flow/random_bonus.h"
#include "platform/log.h"
#include "popups/no_advert_message.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"

void GameManager::DoubleOfflineEarning_ActionAfterFinishedAdvert() {
    doubleUpPending_ = false;
    OfflineEarningDoubleAfterADSPopup* doubled = offlineEarningDoubleAfterADSPopup.get();
    OfflineEarning* offline = offlineEarningPopup.get();
    if (doubled == nullptr || offline == nullptr) {
        engine::Log::Warning("DoubleOfflineEarning_ActionAfterFinishedAdvert: the scene has no offline earnings popups");
        return;
    }
    // What is owed now, the popup's figure included.
    const PlayerManager* record = PlayerManager::instance();
    doubled->Show(record != nullptr ? record->owedOfflineEarning() : 0.0f);
}

void GameManager::RandomBonus_ActionAfterFinishedAdvert() {
    RandomBonus* bonus = randomBonus.get();
    if (bonus == nullptr) {
        engine::Log::Warning("RandomBonus_ActionAfterFinishedAdvert: the scene has no random bonus");
        return;
    }
    bonus->AddCashAfterAds();
}

void GameManager::RewardedAdvertMissed(BoosterType type) {
    if (type != BoosterType::doubleOfflineEarning) return;
    doubleUpPending_ = false;
    // "Double up!" closed the welcome-back popup on a bet; with no reward the amount is
    // offered again, to collect once.
    OfflineEarning* offline = offlineEarningPopup.get();
    const PlayerManager* record = PlayerManager::instance();
    if (offline == nullptr || record == nullptr || record->owedOfflineEarning() <= 0) return;
    offline->Initialize(record->owedOfflineEarning());
    if (auto* a = offline->anim.get()) {
        a->ResetTrigger("Hide");
        if (a->currentState() == "Show") return;  // it had not begun to hide: it simply stays
    }
    offline->Display();
}

void GameManager::AdvertHooks::ShowNoAdvertMessage() {
    if (auto* message = owner_.noAdvertMessage.get()) message->Show();
}

bool GameManager::AdvertHooks::HasBottomPanel() { return MainUI::instance && MainUI::instance->bottomPanel; }

void GameManager::AdvertHooks::SetBottomPanelHeight(float height) {
    if (MainUI::instance) MainUI::SetHeightAndPosYForRectTransform(MainUI::instance->bottomPanel.get(), height);
}
