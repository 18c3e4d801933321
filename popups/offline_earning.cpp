// The welcome-back popup. Its texts are fixed English texts.
#include "popups/offline_earning.h"

#include "economy/player_manager.h"
#include "platform/object.h"
#include "popups/screen_requests.h"
#include "text/number_formatter.h"

void OfflineEarning::Awake() { anim = object().GetComponent<engine::Animator>(); }

void OfflineEarning::Initialize(float amount) {
    offlineEarning = amount;
    using engine::SetText;
    SetText(titleText, "Welcome back!");
    SetText(description_one, "You earn");
    SetText(descriptionMoneyText, NumberFormatter::ToString(amount, true, true, true));
    SetText(description_two, "when you weren't in your business!");
    SetText(collectText_one, "Collect");
    SetText(collectText_two, "Double up!");
}

void OfflineEarning::ExitButtonPressed() {
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(offlineEarning);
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
