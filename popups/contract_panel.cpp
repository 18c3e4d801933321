// The sign button's tint, the contract question and the contract itself.
#include "popups/contract_panel.h"

#include "economy/player_manager.h"
#include "platform/display_options.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "popups/confirmation_popup.h"
#include "popups/office_popup.h"
#include "popups/screen_requests.h"
#include "services/ranking_source.h"
#include "text/game_colors.h"

// Tints the image on the sign button's own object. If the record, office, button or image is
// absent, the tint stays as it was.
void ContractPanel::RefreshContractPanel() {
    PlayerManager* record = PlayerManager::instance();
    OfficePopup* popup = office.get();
    if (record == nullptr || popup == nullptr) return;
    engine::Button* button = popup->contractButton.get();
    auto* image = button ? button->object().GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) return;
    image->color = record->shouldConsiderContract() ? GameColors::availableColorForButtons
                                                    : GameColors::disableColorForButtons;
}

void ContractPanel::OnContractButtonPressed() {
    PlayerManager* record = PlayerManager::instance();
    ConfirmationPopup* question = confirmationPopup.get();
    if (record == nullptr || question == nullptr || !record->shouldConsiderContract()) return;
    if (question->isAsking()) return;  // the slot belongs to the question on screen
    const engine::Ref<ContractPanel> self(this);
    // Stored before the question starts, since the popup reads the slot once the answer is in. The
    // slot is static and can outlast this panel, hence the reference checked inside the action.
    ConfirmationPopup::afterConfirmationDelegate = [self] {
        if (auto* panel = self.get()) panel->DelegateAfterConfirmation_ContractPanel();
    };
    // The routine is started on this panel and not on the popup, so the panel is the component
    // that carries the wait.
    StartRoutine(question->CallConfirmationPanel(kQuestionKey, ConfirmationPopup::kBigPanel, record->XP));
}

// Only starts the reset animation; the record itself is changed in ContractFunctionBackend.
void ContractPanel::DelegateAfterConfirmation_ContractPanel() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || !record->shouldConsiderContract()) return;
    if (auto* popup = office.get()) popup->ShowResetAnim();
}

void ContractPanel::ContractFunctionBackend() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    // The run closes with this contract: recorded before the reset clears its score's context.
    RankingSource::current().RecordRunAtContractSigning(*record);
    // The reward popup comes at the animation's end; until a reward is taken it is owed,
    // across a restart too.
    record->contractRewardOwed = true;
    StartRoutine(record->Contract());
    engine::Rumble(0.8f, 0.5);
    // The reset leaves every other building with nothing open: the tower starts again from
    // the first building's ground floor, wherever the contract was signed.
    if (BuildingSwitch* screen = buildingsOwner ? buildings : nullptr) {
        screen->BlockImageTurn(false);
        screen->TurnToBuilding(1);
    }
    if (floorList != nullptr) {
        floorList->DestroySlotPanels();
        floorList->CreateSlotPanels();
    }
    for (BuyButtonParamsToUnlock& renovation : record->buyButtonParamsToUnlock) renovation.unlockingIsActive = false;
    if (floorList != nullptr) floorList->ScrollFloorListToBottom();
}
