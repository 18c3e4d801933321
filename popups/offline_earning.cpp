// The welcome-back popup.
#include "popups/offline_earning.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/object.h"
#include "popups/screen_requests.h"
#include "text/number_formatter.h"

void OfflineEarning::Awake() { anim = object().GetComponent<engine::Animator>(); }

void OfflineEarning::Initialize(float amount) {
    offlineEarning = amount;
    using engine::SetText;
    SetText(titleText, StringLookup::Lookup("OfflineEarning_title"));
    SetText(description_one, StringLookup::Lookup("OfflineEarning_youEarn"));
    SetText(descriptionMoneyText, NumberFormatter::ToString(amount, true, true, true));
    SetText(description_two, StringLookup::Lookup("OfflineEarning_away"));
    SetText(collectText_one, StringLookup::Lookup("OfflineEarning_collect"));
    SetText(collectText_two, StringLookup::Lookup("OfflineEarning_doubleUp"));
}

void OfflineEarning::ExitButtonPressed() {
    // Pays what is owed, once: a second tap while the popup fades pays nothing more.
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(record->TakeOwedOfflineEarning());
    Hide();
    OnPopupClose.Invoke();
}

void OfflineEarning::ExitAndWatchADButtonPressed() {
    Hide();
    if (advert != nullptr) advert->OnADSDoubleOfflineEarningButtonPressed();
    OnPopupClose.Invoke();
}

void OfflineEarning::SetVisibleInterectable(bool isVisible) {
    if (auto* a = anim.get()) a->SetTrigger(isVisible ? "Show" : "Hide");
}
