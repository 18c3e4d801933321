// The managers popup: a row per manager not hired yet, and what hiring does to the floor.
#include "popups/managers_popup.h"

#include "economy/game_data.h"
#include "economy/player_manager.h"

void PutHiredManagerToWork(const ManagerData& data, PlayerManager& record, FloorRows* rows) {
    const int floorIndex = static_cast<int>(data.slot);
    // The row's picture stands for the manager who runs the floor; a cost reducer alone does
    // not run it, and the row would lose the picture at the next start.
    if (rows != nullptr && data.type == ManagerData::ManagerType::AutoSlot && rows->IsFloorRow(floorIndex)) {
        rows->SetVisibleManagerIcon(floorIndex);
    }
    record.PutManagerToWork(data);
}

void HireManager(int managerIndex, const ManagerData& data, PlayerManager& record, FloorRows* rows) {
    record.BoughtManager(managerIndex);
    PutHiredManagerToWork(data, record, rows);
}

void ManagerPanel::Initialize(int managerIndex) {
    data = GameData::instance->GetDataForManager(managerIndex);
    if (auto* portrait = image.get()) portrait->sprite = data.image;
    Fill(managerIndex, Offer{static_cast<int>(data.slot), data.numberOfBuilding, data.cost, data.costByGold,
                             data.name(), data.description(), kButtonCaptionKey});
}

void ManagerPanel::MarkBought(PlayerManager& record) { record.BoughtManager(index); }

void ManagerPanel::Deliver(PlayerManager& record) { PutHiredManagerToWork(data, record, owner() ? owner()->floorRows : nullptr); }

ListPopup::Texts ManagersPopup::texts() const {
    return {"ManagersPanel_Title", "ManagersPanel_TitleDesc", "ManagersPanel_EmptyList", kFirstOpeningKey,
            kTutorialStep};
}

int ManagersPopup::numberOfOffers() const {
    return GameData::instance ? GameData::instance->numberOfManagers() : 0;
}

bool ManagersPopup::IsTaken(const PlayerManager& record, int index) const { return record.HasBoughtManager(index); }

ListPopupRow* ManagersPopup::MakeRow(engine::Object* parent, int index) {
    return MakeRowFrom(panelTemplate, "ManagerPanel_", parent, index);
}
