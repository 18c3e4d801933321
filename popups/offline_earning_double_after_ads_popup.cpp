// The doubled offline earnings.
#include "popups/offline_earning_double_after_ads_popup.h"

#include "economy/player_manager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "popups/offline_earning.h"
#include "text/number_formatter.h"

// Shows the doubled amount and pays it when the button is tapped. Show only displays its argument;
// the payment reads the amount again from the welcome-back popup, so the two agree only while that
// popup holds the same value.
void OfflineEarningDoubleAfterADSPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

void OfflineEarningDoubleAfterADSPopup::Show(float offlineEarningValue) {
    const float doubled = 2 * offlineEarningValue;
    // The limit applies to the doubled sum: 450 becomes 900 and keeps decimals, 600 becomes 1200
    // and drops them.
    if (auto* l = priceText.get()) l->SetText(NumberFormatter::ToString(doubled, doubled < 1000, true, false));
    shown_ = true;
    if (auto* a = anim.get()) a->SetTrigger("Show");
}

void OfflineEarningDoubleAfterADSPopup::Func_AddOfflineEarningValue() {
    // A second tap while the popup fades out pays nothing more.
    if (!shown_) return;
    shown_ = false;
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) {
        engine::Log::Warning("OfflineEarningDoubleAfterADSPopup: no player record to pay");
    } else {
        // What is owed at the moment of the tap, twice, and then nothing is owed.
        record->IncrementCashBy(2 * record->TakeOwedOfflineEarning());
    }
    if (auto* a = anim.get()) a->SetTrigger("Hide");
}
