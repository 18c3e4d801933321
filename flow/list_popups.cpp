// The main screen's side of the managers and upgrades popups: the bottom-bar buttons that
// open them, the close subscriptions, the refresh of an open popup's buy buttons, and what
// the popups ask of the floor list.
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "popups/managers_popup.h"
#include "popups/offline_earning.h"
#include "popups/sound.h"
#include "popups/upgreade_popup.h"

namespace {

// The popup's own fade group stops taking input until its show animation ends; then the
// list of the building on show, and the click.
void Open(ListPopup* popup, int numberOfBuilding) {
    if (popup == nullptr) return;
    if (auto* group = popup->object().GetComponent<engine::FadeGroup>()) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    popup->Display(numberOfBuilding);
    if (auto* sound = popup->clickSound.get()) sound->PlaySound();
}

}  // namespace

void GameManager::OnShowManagersPopupButtonPressed() { Open(managersPopup.get(), numberOfBuilding); }

void GameManager::OnShowUpgreadePopupButtonPressed() { Open(upgreadePopup.get(), numberOfBuilding); }

void GameManager::SubscribeToPopupCloses() {
    if (auto* popup = managersPopup.get()) managersClose_ = popup->OnPopupClose.Add([this] { OnPopupClose(); });
    if (auto* popup = upgreadePopup.get()) upgreadesClose_ = popup->OnPopupClose.Add([this] { OnPopupClose(); });
    if (auto* popup = offlineEarningPopup.get()) {
        offlineEarningClose_ = popup->OnPopupClose.Add([this] { OnPopupClose(); });
    }
}

void GameManager::UnsubscribeFromPopupCloses() {
    if (auto* popup = managersPopup.get()) popup->OnPopupClose.Remove(managersClose_);
    if (auto* popup = upgreadePopup.get()) popup->OnPopupClose.Remove(upgreadesClose_);
    if (auto* popup = offlineEarningPopup.get()) popup->OnPopupClose.Remove(offlineEarningClose_);
}

void GameManager::RefreshListPopups(float cash) {
    if (UpgreadePopup* popup = upgreadePopup.get(); popup && popup->GetStatus()) popup->RefreshBuyButtons(cash);
    if (ManagersPopup* popup = managersPopup.get(); popup && popup->GetStatus()) popup->RefreshBuyButtons(cash);
}

bool GameManager::IsFloorRow(int floorIndex) const {
    return floorIndex >= 0 && floorIndex < static_cast<int>(panels.size()) &&
           panels[static_cast<std::size_t>(floorIndex)].isFloorRow();
}

void GameManager::SetVisibleManagerIcon(int floorIndex) {
    if (!IsFloorRow(floorIndex)) return;
    if (auto* row = panels[static_cast<std::size_t>(floorIndex)].slotPanel.get()) row->SetVisibleManagerIcon();
}
