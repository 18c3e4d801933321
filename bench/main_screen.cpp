// One full main-screen refresh with the rows of all ten buildings in the list, every floor
// unlocked and producing, headless: with all hundred rows shown and the cash changing before
// every refresh (so every amount that follows it is set anew), and with one building's rows
// shown, alone and with the managers or the upgrades popup open, whose buy buttons the
// refresh keeps current.
#include <benchmark/benchmark.h>

#include "economy/player_manager.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "popups/managers_popup.h"
#include "popups/upgreade_popup.h"
#include "scenes/builders.h"
#include "scenes/game_wiring.h"

namespace {

enum class OpenPopup { None, Managers, Upgrades, AllRowsShown };

void RunRefreshes(benchmark::State& state, OpenPopup open) {
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
    {
        scenes::GameWiring wiring;
        engine::Harness h;
        scenes::RegisterScenes();
        h.engine().LoadScene("Main");
        h.Step();
        h.StepSeconds(3.5f);
        PlayerManager& record = *PlayerManager::instance();
        for (auto& slot : record.slots) slot.SetUnlocked();
        GameManager& gm = *GameManager::instance;
        gm.DestroySlotPanels();
        h.Step();
        gm.CreateSlotPanels();
        record.cash = 1e12f;
        for (int i = 0; i < static_cast<int>(record.slots.size()); ++i) record.GetSlot(i).StartProducingOrSpeedUp();
        if (open == OpenPopup::Managers) gm.OnShowManagersPopupButtonPressed();
        if (open == OpenPopup::Upgrades) gm.OnShowUpgreadePopupButtonPressed();
        h.StepSeconds(0.3f);  // the show animation: the popup is fully open and refreshed
        const bool shown = (open == OpenPopup::Managers && gm.managersPopup->GetStatus()) ||
                           (open == OpenPopup::Upgrades && gm.upgreadePopup->GetStatus()) || open == OpenPopup::None ||
                           open == OpenPopup::AllRowsShown;
        if (!shown) state.SkipWithError("the popup did not open");
        if (open == OpenPopup::AllRowsShown) {
            for (const auto& entry : gm.panels) {
                if (auto* row = entry.slotPanel.get()) row->object().SetActive(true);
            }
            gm.UpdateUI();
            // A rise of a thousandth changes the shown cash and the prices it affords.
            for (auto _ : state) {
                record.cash *= 1.001f;
                if (record.cash > 1e14f) record.cash = 1e12f;
                gm.UpdateUI();
            }
        } else {
            for (auto _ : state) gm.UpdateUI();
        }
    }
    PlayerManager::SetInstance(nullptr);
    SettingsGame::SetInstance(nullptr);
}

void BM_UpdateUIWithAllHundredRows(benchmark::State& state) { RunRefreshes(state, OpenPopup::AllRowsShown); }
void BM_UpdateUIWithOneBuildingsRows(benchmark::State& state) { RunRefreshes(state, OpenPopup::None); }
void BM_UpdateUIWithTheManagersPopupOpen(benchmark::State& state) { RunRefreshes(state, OpenPopup::Managers); }
void BM_UpdateUIWithTheUpgradesPopupOpen(benchmark::State& state) { RunRefreshes(state, OpenPopup::Upgrades); }
BENCHMARK(BM_UpdateUIWithAllHundredRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateUIWithOneBuildingsRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateUIWithTheManagersPopupOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateUIWithTheUpgradesPopupOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
