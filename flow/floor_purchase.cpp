// Buying the next floor: the purchase that starts its renovation, the early finish after an
// advert, and the unlock that puts a floor row where the buy row stood.
#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "flow/renovation_notice.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace {

BuySlotPanel* BuyRowAt(const std::vector<FloorListEntry>& panels, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= panels.size()) return nullptr;
    return panels[static_cast<std::size_t>(index)].buySlotPanel.get();
}

}  // namespace

void GameManager::OnBuySlotButtonPressed(int index) {
    BuySlotPanel* row = BuyRowAt(panels, index);
    PlayerManager* record = PlayerManager::instance();
    if (row == nullptr || record == nullptr) return;
    if (row->nowIsUnlocking()) return;
    const float price = record->GetSlot(index).costToUnlock();
    if (record->cash >= price) {
        record->DecrementCashBy(price);
        row->ShowTimerToUnlockUI();
    }
}

void GameManager::OnBuySlotButtonUnlockPressed(int index) {
    // A second tap in the frame the row goes finds a floor row here and changes nothing.
    BuySlotPanel* row = BuyRowAt(panels, index);
    PlayerManager* record = PlayerManager::instance();
    engine::Object* content = scrollViewContent.get();
    if (row == nullptr || record == nullptr || content == nullptr || !slotPanelTemplate) return;
    Slot& slot = record->GetSlot(index);

    // The new row takes the buy row's place among the list's children.
    const int position = row->object().siblingIndex();
    engine::Object* made = slotPanelTemplate(content);
    made->SetSiblingIndex(position);
    auto* panel = made->GetComponent<SlotPanel>();
    if (panel == nullptr) {
        engine::Log::Error("OnBuySlotButtonUnlockPressed: the floor row template makes no SlotPanel");
        made->Destroy();
        return;
    }
    panel->Initialize(slot);
    row->object().Destroy();
    panels[static_cast<std::size_t>(index)].buySlotPanel = nullptr;
    panels[static_cast<std::size_t>(index)].slotPanel = panel;
    slot.SetUnlocked();
    UpdateUI();
    StartRoutine(ScrollToAndCelebrate(engine::Ref<SlotPanel>(panel)));
}

engine::Routine GameManager::ScrollToAndCelebrate(engine::Ref<SlotPanel> row) {
    co_await engine::NextFrame{};  // the list places the new row in this frame's layout
    co_await engine::NextFrame{};
    SlotPanel* panel = row.get();
    if (panel == nullptr) co_return;
    ScrollRowIntoView(scrollView.get(), panel->object());
    panel->Celebrate();
}

void GameManager::CutTimerToUnlockSlot_ActionAfterFinishedAdvert(int index) {
    if (BuySlotPanel* row = BuyRowAt(panels, index)) row->FinishRenovationEarly();
}
