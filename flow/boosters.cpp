// The boosters: double profit for fifteen minutes of wall-clock time, and the stock of
// one-tap extra-cash payouts.
#include <cstdint>
#include <limits>
#include <string>

#include "economy/catalogue.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "platform/clock.h"
#include "popups/extra_cash_popup.h"
#include "popups/offline_earning.h"
#include "services/orvin_ads_manager.h"
#include "text/number_formatter.h"

void GameManager::OnADSBoosterX2ButtonPressed() {
    if (OrvinADSManager::instance) OrvinADSManager::instance->ShowRewardedVideo(BoosterType::x2);
}

// The start time is stored as local wall-clock ticks, and AdTimerWork asks the record every frame
// how much of the boost is left. The button is switched off here so that the boost cannot be asked
// for again from it straight away.
void GameManager::BoosterX2_ActionAfterFinishedAdvert() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    if (auto* b = adBoosterButton.get()) b->interactable = false;
    record->AdBooster(true);
    record->lastBoosterStartDateTime = static_cast<std::uint64_t>(engine::Clock::Current().LocalNowTicks());
    shouldUpdateUIThisFrame = true;
}

// Polls the record once a frame. The expiry branch also runs on every frame with no boost left, so
// AdBooster(false) has to tolerate being called repeatedly.
engine::Routine GameManager::AdTimerWork() {
    // Runs on MS for the rest of the run, so it reaches the controller through `instance`
    // on every step instead of holding on to one.
    for (;;) {
        if (PlayerManager* record = PlayerManager::instance()) {
            const float left = record->BoosterSecondsLeft();
            if (GameManager::instance) GameManager::instance->secondsLeft = left;
            if (left <= 0) {
                record->AdBooster(false);
                record->isBooster = false;
            }
        }
        // Gives the frame back; without this wait the endless loop would never return.
        co_await engine::NextFrame{};
    }
}

// Compares a snapshot of the shown figures with the last one, so a caller can tell a pure cash
// change from the rest. With 12.9 seconds left and then 12.2, both snapshots hold 12 and nothing
// has moved; at 11.9 the answer is Other.
GameManager::ShownChange GameManager::ShownValuesMoved() {
    const PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return ShownChange::None;
    const float left = record->isBooster ? record->BoosterSecondsLeft() : 0.0f;
    // The countdown shows whole seconds.
    const ShownValues now{record->isBooster, left > 0 ? static_cast<std::int64_t>(left) : 0, record->cash,
                          record->gold, record->extraCashBoosterCounter};
    if (now == shownValues_) return ShownChange::None;
    // Puts the old cash into a copy of the new snapshot. The two are already known to differ, so
    // if the copy equals the old one, cash is the sole difference.
    ShownValues sameCash = now;
    sameCash.cash = shownValues_.cash;
    const bool cashOnly = sameCash == shownValues_;
    shownValues_ = now;
    return cashOnly ? ShownChange::CashOnly : ShownChange::Other;
}

float GameManager::CountExtraCash() const {
    const PlayerManager* record = PlayerManager::instance();
    return record != nullptr ? record->CountExtraCash() : 0.0f;
}

// The amount is worked out once, before the cash is added, so the text shows exactly what is paid.
// Zero or less pays nothing and plays no animation.
void GameManager::ExtraCash() {
    const float value = CountExtraCash();
    if (value <= 0) return;
    if (auto* l = extraCashText.get()) l->SetText("+" + NumberFormatter::ToString(value, true, true, true));
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(value);
    if (auto* go = extraCashGO.get()) {
        if (auto* a = go->GetComponent<engine::Animator>()) a->SetTrigger("Show");
    }
}

void GameManager::OnADSBoosterExtraCashButtonPressed() {
    if (auto* e = engine::Engine::current()) {
        if (auto* popup = e->FindObjectOfType<ExtraCashPopup>()) {
            if (auto* b = popup->triggerButton.get()) b->interactable = false;
        }
    }
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || record->extraCashBoosterCounter <= 0) return;
    // One unit of stock is spent per tap: with 3 in stock, 2 remain and 2 is what the button
    // status is drawn from.
    --record->extraCashBoosterCounter;
    ExtraCash();
    UpdateStatusExtraCashButton(record->extraCashBoosterCounter);
    shouldUpdateUIThisFrame = true;
}

// The advert adds to the stock and pays no cash itself; the payout comes when
// OnADSBoosterExtraCashButtonPressed spends a unit.
void GameManager::BoosterExtraCash_ActionAfterFinishedAdvert() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    // A stored counter may already sit at the top.
    if (record->extraCashBoosterCounter < std::numeric_limits<std::int32_t>::max()) ++record->extraCashBoosterCounter;
    if (auto* popup = adBoosterExtraCashCounterPopup.get()) {
        if (auto* a = popup->GetComponent<engine::Animator>()) a->SetTrigger("Show");
    }
    if (auto* l = adBoosterExtraCashCounter.get()) l->SetText(std::to_string(record->extraCashBoosterCounter));
}

void GameManager::OnADSDoubleOfflineEarningButtonPressed() {
    if (OrvinADSManager::instance == nullptr) return;
    // Set before the advert is requested, so an outcome reported during the call clears the flag
    // and is not overwritten afterwards. With no advert manager the method has already returned
    // and nothing is left pending.
    doubleUpPending_ = true;
    OrvinADSManager::instance->ShowRewardedVideo(BoosterType::doubleOfflineEarning);
}
