// The upgrades popup: a row per upgrade not bought yet, and what buying does to the floor.
#include "popups/upgreade_popup.h"

#include "economy/game_data.h"
#include "economy/player_manager.h"

// Turns catalogue records into rows of the shared list popup. The index chooses the record, and
// the row keeps it as a member, so Deliver and a language change work without another catalogue
// lookup. GameData::instance must exist before a row is initialized.
void UpgreadePanel::Initialize(int upgreadeIndex) {
    data = GameData::instance->GetDataForUpgreade(upgreadeIndex);
    Fill(upgreadeIndex, Offer{static_cast<int>(data.slot), data.numberOfBuilding, data.cost, data.costByGold,
                              data.name(), data.description(), kButtonCaptionKey});
}

void UpgreadePanel::MarkBought(PlayerManager& record) { record.BoughtUpgreade(index); }

void UpgreadePanel::Deliver(PlayerManager& record) {
    record.PutUpgreadeToWork(data);
}

ListPopup::Texts UpgreadePopup::texts() const {
    return {"UpgradePanel_title", "UpgradePanel_titleDesc", "UpgradePanel_EmptyList", kFirstOpeningKey,
            kTutorialStep};
}

// With no game data the count is zero, so a caller looping over the offers never reaches the
// catalogue.
int UpgreadePopup::numberOfOffers() const {
    return GameData::instance ? GameData::instance->numberOfUpgreades() : 0;
}

bool UpgreadePopup::IsTaken(const PlayerManager& record, int index) const { return record.HasBoughtUpgreade(index); }

ListPopupRow* UpgreadePopup::MakeRow(engine::Object* parent, int index) {
    return MakeRowFrom(panelTemplate, "UpgreadePanel_", parent, index);
}
