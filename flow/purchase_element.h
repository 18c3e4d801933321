// The gold offer of the bottom bar: one more stored extra-cash payout for 30 gold, shown
// while none is stored.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

class GameManager;

class PurchaseElement : public engine::Component {
public:
    static constexpr float kExtraCashGoldPrice = 30;

    engine::Ref<GameManager> gameManager;  // set by the scene

    // With at least 30 gold: spends it, and at the end of the frame the counter takes the
    // offer's place and gains a payout. With less, nothing happens.
    void PurchaseExtraCash();

private:
    engine::Routine UpdateStatusOfButton();
};
