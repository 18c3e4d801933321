// The gold offer for extra cash.
#include "flow/purchase_element.h"

#include "economy/player_manager.h"
#include "flow/game_manager.h"

// Trades gold for an extra-cash payout: the price is taken at once, the rest runs at the end of
// the frame.
void PurchaseElement::PurchaseExtraCash() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || record->gold < kExtraCashGoldPrice) return;
    record->DecrementGoldBy(kExtraCashGoldPrice);
    StartRoutine(UpdateStatusOfButton());
}

engine::Routine PurchaseElement::UpdateStatusOfButton() {
    co_await engine::WaitForEndOfFrame{};
    // Looked up after the wait, since either object may have gone by then.
    GameManager* gm = gameManager.get();
    PlayerManager* record = PlayerManager::instance();
    if (gm == nullptr || record == nullptr) co_return;
    gm->UpdateStatusExtraCashButton(record->extraCashBoosterCounter + 1);
    gm->BoosterExtraCash_ActionAfterFinishedAdvert();
}
