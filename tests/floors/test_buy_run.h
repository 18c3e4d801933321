// The real game in the harness, past its welcome, with the buy row, tasks popup and finish
// popup of a floor at hand.
#pragma once

#include <string>

#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "popups/repair_finish_popup.h"
#include "popups/task_panel.h"
#include "popups/tasks_popup.h"
#include "tests/flow/game_run.h"

struct BuyRun : GameRun {
    explicit BuyRun(engine::Harness::Options options = {}) : GameRun(options) {
        h.Step();
        h.StepSeconds(3.5f);  // the first-run welcome hands the screen over
    }

    BuySlotPanel* row(int index) { return gm().panels[static_cast<std::size_t>(index)].buySlotPanel.get(); }
    SlotPanel* floorRow(int index) { return gm().panels[static_cast<std::size_t>(index)].slotPanel.get(); }
    std::string rowPath(int index) { return "Canvas/FloorList/Viewport/Content/" + row(index)->object().name(); }
    BuyButtonParamsToUnlock& renovation(int index) {
        return record().buyButtonParamsToUnlock[static_cast<std::size_t>(index)];
    }
    TasksPopup& tasksPopup() { return *gm().tasksPopup; }
    RepairFinishPopup& finishPopup() { return *gm().repairFinishPopup; }

    // Pays for the floor and starts its renovation, as the build button does.
    void Buy(int index) {
        record().cash = record().GetSlot(index).costToUnlock();
        gm().OnBuySlotButtonPressed(index);
    }
    // Long enough for a popup's show or hide animation.
    void Settle() { h.StepSeconds(0.3f); }
};
