// The welcome-back popup.
#include "popups/offline_earning.h"

#include <algorithm>
#include <cmath>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/object.h"
#include "platform/strings.h"
#include "popups/screen_requests.h"
#include "text/number_formatter.h"

// Shows what was earned during an absence and closes in one of two ways. Initialize fills the
// texts; ExitButtonPressed pays the owed amount, while ExitAndWatchADButtonPressed passes the
// request to the advert handler. Both hide the popup before they raise OnPopupClose.
void OfflineEarning::Awake() { anim = object().GetComponent<engine::Animator>(); }

// The amount is for display; the payment on exit comes from the record's owed earning. awaySeconds
// must be set before this call, because the absence text reads it.
void OfflineEarning::Initialize(float amount) {
    offlineEarning = amount;
    using engine::SetText;
    SetText(titleText, StringLookup::Lookup("OfflineEarning_title"));
    SetText(description_one, StringLookup::Lookup("OfflineEarning_youEarn"));
    SetText(descriptionMoneyText, NumberFormatter::ToString(amount, true, true, true));
    SetText(description_two, StringLookup::Lookup("OfflineEarning_away"));
    SetText(collectText_one, StringLookup::Lookup("OfflineEarning_collect"));
    SetText(collectText_two, StringLookup::Lookup("OfflineEarning_doubleUp"));
    if (const PlayerManager* record = PlayerManager::instance()) {
        SetText(absenceText, engine::Filled(StringLookup::Lookup("OfflineEarning_absence"),
                                            {DurationText(awaySeconds), DurationText(record->maxTimeOfflineEarning)}));
    }
}

std::string OfflineEarning::DurationText(double seconds) {
    auto part = [](const char* key, long long count) {
        return engine::Filled(StringLookup::Lookup(key), {std::to_string(count)});
    };
    // Negative, infinite and not-a-number durations become 0 minutes, and the cap at 1e15 keeps
    // the cast within a long long.
    const long long minutes = seconds > 0 && std::isfinite(seconds) ? static_cast<long long>(std::min(seconds, 1e15) / 60) : 0;
    // Anything under a minute is shown as 1, so 30 seconds does not read as 0.
    if (minutes < 60) return part("Duration_minutes", std::max(minutes, 1LL));
    const long long hours = minutes / 60;
    // Hours run up to 47 before days take over. 5400 seconds give 1 hour and 30 minutes, while 615
    // minutes give just 10 hours.
    if (hours < 48) {
        // Minutes only while they matter next to the hours.
        return hours < 10 && minutes % 60 != 0 ? part("Duration_hours", hours) + " " + part("Duration_minutes", minutes % 60)
                                               : part("Duration_hours", hours);
    }
    // 50 hours become 2 days and 2 hours; exactly 48 become 2 days with no hours part.
    return hours % 24 != 0 ? part("Duration_days", hours / 24) + " " + part("Duration_hours", hours % 24)
                           : part("Duration_days", hours / 24);
}

void OfflineEarning::ExitButtonPressed() {
    // Pays what is owed, once: a second tap while the popup fades pays nothing more.
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(record->TakeOwedOfflineEarning());
    Hide();
    OnPopupClose.Invoke();
}

// Takes nothing from the owed earning itself, unlike ExitButtonPressed. Without an advert handler
// it just closes.
void OfflineEarning::ExitAndWatchADButtonPressed() {
    Hide();
    if (advert != nullptr) advert->OnADSDoubleOfflineEarningButtonPressed();
    OnPopupClose.Invoke();
}

void OfflineEarning::SetVisibleInterectable(bool isVisible) {
    if (auto* a = anim.get()) a->SetTrigger(isVisible ? "Show" : "Hide");
}
