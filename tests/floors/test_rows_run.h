// The real main scene for the floor-row tests, past the welcome animation, with helpers to
// reach a floor, its row and its interior and to reshape a floor's catalogue record.
#pragma once

#include <cstddef>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "floors/interior_element.h"
#include "floors/interior_element_ui.h"
#include "floors/interior_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/flow/game_run.h"

struct RowRun : GameRun {
    RowRun() { h.StepSeconds(3.5f); }

    SlotPanel& row(int index) { return *gm().panels[static_cast<std::size_t>(index)].slotPanel; }
    Slot& floor(int index) { return record().GetSlot(index); }
    InteriorElement& piece(int floorIndex, int pieceIndex) {
        return *row(floorIndex).interior->interiorObjects[static_cast<std::size_t>(pieceIndex)];
    }
    InteriorElementUI& marker(int floorIndex, int pieceIndex) {
        return *piece(floorIndex, pieceIndex).interiorElementUI;
    }
    // Floors read their record on every use, so a changed record takes effect at once.
    SlotData& design(int index) { return GameData::instance->slots[static_cast<std::size_t>(index)]; }
    // Every cycle of the floor lasts `seconds`, whatever its level.
    void SetCycle(int index, float seconds) {
        design(index).timeMultiplier = 1;
        design(index).initialTime = seconds;
    }
    void HireManager(int index) {
        record().BoughtManager(index);
        floor(index).AssignManager(Slot::ManagerType::AutoRun);
    }
    // The double-profit booster, as the advert's reward starts it.
    void StartBooster() { gm().BoosterX2_ActionAfterFinishedAdvert(); }
    void Frames(int count) { h.Step(count, 1.0f / 60); }
};

// The price of the next `levels` levels, leaving what the floor remembers for its purchase.
inline float PriceOfLevels(Slot& floor, int levels) {
    const int keepLevels = floor.numberOfLevelToUpgreadeBy;
    const float keepCost = floor.costToUpgreadeByXLevels;
    const float price = floor.UpgreadeXLevelsCost(levels);
    floor.numberOfLevelToUpgreadeBy = keepLevels;
    floor.costToUpgreadeByXLevels = keepCost;
    return price;
}
