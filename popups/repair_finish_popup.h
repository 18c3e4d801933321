// The finish popup: ends a renovation at once for a gold price that falls with the time left.
#pragma once

#include <cstdint>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui.h"

class FloorForSale;

class RepairFinishPopup : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  // triggers "Show" and "Hide"; taken in Awake
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Label> goldCoinsText;
    engine::Ref<engine::Label> backButtonText;
    engine::Ref<engine::Label> finishButtonText;
    engine::Ref<engine::Label> countText;
    std::int32_t valueOfCost = 0;         // the gold price on offer, fixed when the popup opens
    engine::Ref<FloorForSale> buySlotPanel;  // the row the popup was opened for
    engine::ScopedConnection languageChange;  // RefreshLanguage on a new language; set by the scene

    void Awake() override;

    void ShowPopup(FloorForSale* row, float secondToEndCounting);
    // Pays the price and finishes the row's renovation; with too little gold nothing happens
    // and the popup stays open.
    void FinishButton_OnPressed();
    // Closes without effect (the back button).
    void HidePopup();
    // The captions in the current language.
    void RefreshLanguage();

    // The gold price of finishing with `value` seconds left.
    static std::int32_t CountGoldCost(float value);
};
