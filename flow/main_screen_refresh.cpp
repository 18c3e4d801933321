// The main-screen refresh: the top bar, the bottom bar's boosters and badges, every floor
// row of every building, and the open popups.
#include <cmath>
#include <string>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/player_store.h"
#include "economy/string_lookup.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/strings.h"
#include "popups/contract_panel.h"
#include "popups/map_popup.h"
#include "popups/office_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "text/number_formatter.h"

namespace {

using engine::SetAlpha;

}  // namespace

// Full refresh, in contrast to RefreshForCash, which leaves gold, boosters and the save notice
// alone. The check for a missing record here also covers the helpers below: RefreshBoosterButton,
// RefreshRows, RefreshBadges and RefreshOpenPopups dereference PlayerManager::instance() untested,
// so call them only once a record exists.
void GameManager::UpdateUI() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    ++refreshesDone;
    if (auto* l = cashText.get()) l->SetText(NumberFormatter::ToString(record->cash, true, true, true));
    if (auto* l = goldText.get()) l->SetText(NumberFormatter::ToString(record->gold, false, false, true));
    if (auto* l = adBoosterExtraCashCounter.get()) l->SetText(std::to_string(record->extraCashBoosterCounter));
    UpdateStatusExtraCashButton(record->extraCashBoosterCounter);
    RefreshSaveProblem();
    RefreshBoosterButton();
    RefreshRows(false);
    RefreshBadges();
    RefreshOpenPopups();
    // Without the popup there is no upgrade system to ask about, so the bulk button keeps whatever
    // state it had.
    if (auto* popup = upgradeEachFloorPopup.get()) {
        if (auto* b = bulkSimpleTypeButton.get()) {
            b->object().SetActive(popup->typeOfUpgradeSystem == TypeOfUpgradeSystem::SIMPLE);
        }
    }
}

// The lighter path for when only the cash has changed. Floor rows redraw just their upgrade
// button, while buy rows, badges and open popups are fully re-tested, since each of them compares
// a price with the cash.
void GameManager::RefreshForCash() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    ++cashRefreshesDone;
    if (auto* l = cashText.get()) l->SetText(NumberFormatter::ToString(record->cash, true, true, true));
    RefreshRows(true);
    RefreshBadges();
    RefreshOpenPopups();
}

void GameManager::RefreshOpenPopups() {
    PlayerManager& record = *PlayerManager::instance();
    RefreshListPopups(record.cash);
    if (OfficePopup* office = officePopup.get(); office && office->isShow) {
        if (auto* panel = office->contractPanel.get()) panel->RefreshContractPanel();
    }
    if (MapPopup* map = mapPopup.get(); map && map->GetStatus()) {
        for (std::size_t i = 0; i < map->buildingMap.size(); ++i) {
            // The map may list more buildings than the record has costs for; those beyond the end
            // of the costs are left untouched.
            if (BuildingMap* building = map->buildingMap[i].get(); building && i < record.buildingMapCost.size()) {
                building->RefreshBuyButton(record.cash >= record.GetBuildingMapCost(static_cast<int>(i)));
            }
        }
    }
    if (UpgradeEachFloorPopup* popup = upgradeEachFloorPopup.get(); popup && popup->isVisible) popup->Refresh();
}

// Shows or hides the notice according to the store's present problem, where an empty string means
// that saving works. Both the notice and its label must be wired, otherwise nothing is recorded or
// shown.
void GameManager::RefreshSaveProblem() {
    engine::Object* notice = saveProblemNotice.get();
    engine::Label* label = saveProblemText.get();
    if (notice == nullptr || label == nullptr) return;
    // Play goes on when saves fail, so the player must know that nothing is kept.
    const std::string problem = PlayerStore::current().SaveProblem();
    saveProblemShown_ = problem;
    notice->SetActive(!problem.empty());
    if (problem.empty()) return;
    const std::string text = StringLookup::Lookup("MainScreen_CannotSave") + " " + problem;
    // The text is set only when it differs, so a lasting problem does not rewrite the label at
    // every full refresh.
    if (label->text() != text) label->SetText(text);
}

// Two states: without a booster the button can be pressed and the label shows the offer; with one
// running the button is locked and the label counts down. The button is written only when its
// state has to change.
void GameManager::RefreshBoosterButton() {
    PlayerManager& record = *PlayerManager::instance();
    engine::Button* button = adBoosterButton.get();
    engine::Label* label = adBoosterTimerText.get();
    if (!record.isBooster) {
        if (button && !button->interactable) button->interactable = true;
        if (label) {
            label->SetBold(false);
            label->SetText(StringLookup::Lookup("Booster_x2Text"));
        }
        return;
    }
    if (button && button->interactable) button->interactable = false;
    // Updated only while a booster runs; after it ends the member keeps its last value.
    secondsLeft = record.BoosterSecondsLeft();
    if (label) {
        label->SetAlignment(engine::TextAlign::Center);
        label->SetText(engine::CountdownText(secondsLeft));
    }
}

// Brings the visible rows up to date. An index into panels is also the slot index and runs on
// through all the buildings. With cashOnly, floor rows stop after their upgrade button, but buy
// rows get the same treatment either way.
void GameManager::RefreshRows(bool cashOnly) {
    PlayerManager& record = *PlayerManager::instance();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const int index = static_cast<int>(i);
        Slot& slot = record.GetSlot(index);
        // Rows of the other buildings are hidden: they are brought up to date when shown.
        if (SlotPanel* row = panels[i].slotPanel.get()) {
            if (!row->object().activeSelf()) continue;
            if (cashOnly) {
                row->RefreshUpgradeButton();
                continue;
            }
            const bool managed = record.HasBoughtManager(index);
            // The two tap hints exclude each other: collecting needs an idle slot without a
            // manager, speeding up needs a slot that is producing.
            row->TapToGainMoney(!slot.isProducing && !managed);
            row->TapToSpeedUpDialogShow(slot.isProducing && record.HasBoughtManager(slot.index()));
            row->SlotIsBoosting(record.isBooster);
            row->Refresh();
        } else if (BuySlotPanel* buy = panels[i].buySlotPanel.get()) {
            if (!buy->object().activeSelf()) continue;
            // A floor can be bought only when the entry just before it is already a floor row.
            // Index 0 has none before it, so its buy row stays locked; index 10, the first of
            // building 2, looks at index 9.
            const bool floorBelowOpen = i > 0 && panels[i - 1].isFloorRow();
            const bool renovating = record.buyButtonParamsToUnlock[i].unlockingIsActive;
            // Having exactly the price is enough: 500 cash unlocks a floor costing 500, provided
            // the floor below is open and no renovation is running on this one.
            buy->SetInteractable(record.cash >= slot.costToUnlock() && floorBelowOpen && !renovating);
            buy->ShowGoal(floorBelowOpen);
        }
    }
}

// Sets each badge and its blurred background to alpha 1 or 0. The upgrade and manager badges
// concern only the building on show; each looks for the first item not yet bought and lights up if
// that one is affordable and its floor is open.
void GameManager::RefreshBadges() {
    PlayerManager& record = *PlayerManager::instance();
    auto floorOpen = [this](int index) {
        return index >= 0 && index < static_cast<int>(panels.size()) &&
               panels[static_cast<std::size_t>(index)].isFloorRow();
    };
    // Upgrades: the first upgrade of this building not bought yet decides.
    const int firstUpgrade = numberOfBuilding * 10 - 10;
    float upgradesAlpha = 0;
    // Buildings count from 1 and own ten upgrades each, so building 3 looks at 20 to 29. If 20 is
    // bought and 21 costs 500, a player with 300 sees no badge, even when 22 would cost 200. With
    // all ten bought the alpha stays 0.
    for (int i = firstUpgrade; i < firstUpgrade + 10 && i < static_cast<int>(record.upgreadeIsBought.size()); ++i) {
        if (record.HasBoughtUpgreade(i)) continue;
        upgradesAlpha = (record.cash >= record.GetUpgreadeCost(i) && floorOpen(i)) ? 1.0f : 0.0f;
        break;
    }
    SetAlpha(upgreadesNotification, upgradesAlpha);
    SetAlpha(upgradesBlurBackground, upgradesAlpha);

    // Managers: this building's own managers, the self-running ones of its ten floors and
    // then its cost reducers, each tested against the floor it serves.
    float managersAlpha = 0;
    if (GameData* data = GameData::instance) {
        const int first = numberOfBuilding * 10 - 10;
        bool decided = false;
        // Pass 0 takes only the AutoSlot managers and pass 1 only the others, so a cost reducer is
        // considered only after every AutoSlot manager of this building is bought. Within a pass,
        // catalogue order decides.
        for (int pass = 0; pass < 2 && !decided; ++pass) {
            for (int m = 0; m < data->numberOfManagers() && !decided; ++m) {
                const ManagerData& manager = data->GetDataForManager(m);
                const bool autoRun = manager.type == ManagerData::ManagerType::AutoSlot;
                if (autoRun != (pass == 0)) continue;
                const int floor = static_cast<int>(manager.slot);
                if (floor < first || floor >= first + 10) continue;
                if (record.HasBoughtManager(m)) continue;
                managersAlpha = (record.cash >= record.GetManagerCost(m) && floorOpen(floor)) ? 1.0f : 0.0f;
                // Ends both loops, even when the manager found is too dear: a later, cheaper one
                // must not light the badge.
                decided = true;
            }
        }
    }
    SetAlpha(managersNotification, managersAlpha);
    SetAlpha(managersBlurBackground, managersAlpha);

    const float officeAlpha = record.shouldConsiderContract() ? 1.0f : 0.0f;
    SetAlpha(officeNotification, officeAlpha);
    SetAlpha(officeBlurBackground, officeAlpha);
}

// Exactly one of the two is meant to show: the counter when at least one payout is stored, the
// gold offer at zero or below.
void GameManager::UpdateStatusExtraCashButton(int valueOfExtraCashCounter) {
    const bool stored = valueOfExtraCashCounter > 0;
    if (auto* o = adBoosterExtraCashCounterPopup.get()) o->SetActive(stored);
    if (auto* o = IAPadBoosterExtraCashCounterPopup.get()) o->SetActive(!stored);
}

void GameManager::UpdateMainViewWhenBannerIsActive() {
    if (auto* content = scrollViewContent.get(); content && bannerSpacerTemplate) {
        engine::Object* spacer = bannerSpacerTemplate(content);
        // Last among its siblings, the spacer comes after the rows already in the list. Each call
        // adds another spacer.
        spacer->SetAsLastSibling();
    }
    UpdateUI();
}

// Gives input back to the main canvas and only flags that a refresh is due; the refresh itself
// does not happen inside the close event.
void GameManager::OnPopupClose() {
    if (auto* canvas = mainCanvas.get()) {
        if (auto* group = canvas->GetComponent<engine::FadeGroup>()) {
            group->interactable = true;
            group->blocksRaycasts = true;
        }
    }
    shouldUpdateUIThisFrame = true;
}

void GameManager::RedrawFloorRow(int floorIndex) {
    // The sign is tested before the cast, because -1 as a size_t would be a huge index.
    if (floorIndex < 0 || static_cast<std::size_t>(floorIndex) >= panels.size()) return;
    if (auto* row = panels[static_cast<std::size_t>(floorIndex)].slotPanel.get()) row->Refresh();
}

void GameManager::BulkSimpleTypeButtonOnPressed() {
    // Steps 0, 1, 2, 3 and back to 0, so bulkButtonSprites needs four entries. The index moves on
    // even when there is no button to redraw.
    bulkLevelUpIndex = bulkLevelUpIndex < 3 ? bulkLevelUpIndex + 1 : 0;
    if (auto* b = bulkSimpleTypeButton.get()) {
        if (auto* image = b->object().GetComponent<engine::Image>()) {
            image->sprite = bulkButtonSprites[static_cast<std::size_t>(bulkLevelUpIndex)];
        }
    }
}
