// The finish popup and its gold price table.
#include "popups/repair_finish_popup.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "popups/floor_for_sale.h"

void RepairFinishPopup::Awake() { animator = object().GetComponent<engine::Animator>(); }

void RepairFinishPopup::ShowPopup(FloorForSale* row, float secondToEndCounting) {
    buySlotPanel = row;
    valueOfCost = CountGoldCost(secondToEndCounting);
    if (auto* label = countText.get()) label->SetText(std::to_string(valueOfCost));
    RefreshLanguage();
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void RepairFinishPopup::RefreshLanguage() {
    if (auto* label = title.get()) label->SetText(StringLookup::Lookup("FinishRepair_title"));
    if (auto* label = goldCoinsText.get()) label->SetText(StringLookup::Lookup("FinishRepair_goldCoinsText"));
    if (auto* label = backButtonText.get()) label->SetText(StringLookup::Lookup("FinishRepair_backButtonText"));
    if (auto* label = finishButtonText.get()) label->SetText(StringLookup::Lookup("FinishRepair_finishButtonText"));
}

void RepairFinishPopup::FinishButton_OnPressed() {
    if (valueOfCost <= 0) {
        HidePopup();
        return;
    }
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || record->gold < static_cast<float>(valueOfCost)) return;
    // The row may have gone with a rebuilt list while the popup stood open: then there is
    // nothing left to finish and nothing is charged.
    // Nor is a floor whose renovation is already over charged again.
    if (FloorForSale* row = buySlotPanel.get(); row != nullptr && !row->RenovationOver()) {
        row->FinishRenovationEarly();
        record->DecrementGoldBy(static_cast<float>(valueOfCost));
    }
    HidePopup();
}

void RepairFinishPopup::HidePopup() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
}

std::int32_t RepairFinishPopup::CountGoldCost(float value) {
    if (value >= 0 && value <= 10) return 1;
    if (value > 10 && value <= 30) return 2;
    if (value > 30 && value <= 90) return 5;
    if (value > 90 && value <= 300) return 30;
    if (value > 300 && value <= 900) return 50;
    if (value > 900 && value <= 1800) return 100;
    if (value > 1800 && value <= 3600) return 250;
    // Longer renovations cost half a gold per second. A time too large for the price (a
    // clock set far back gives one) is held at the ends of the range.
    const double half = std::floor(static_cast<double>(value * 0.5f));
    if (std::isnan(half)) return 0;
    if (half <= -2147483648.0) return INT32_MIN;
    if (half >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(half);
}
