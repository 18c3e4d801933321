// The floor row: binding to a floor, the redraw that follows the floor's state each frame,
// and the two buttons.
#include "floors/slot_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "floors/interior_element.h"
#include "floors/interior_element_ui.h"
#include "floors/row_requests.h"
#include "persistence/settings_game.h"
#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/strings.h"
#include "platform/time.h"
#include "popups/screen_requests.h"
#include "popups/upgrade_each_floor_popup.h"
#include "text/number_formatter.h"

namespace {

// Cycles at least this long draw their progress; shorter ones of a floor that shows cash
// per second keep the bar where it was.
constexpr float kShortestDrawnCycleForCashPerSecond = 0.16f;
// A managed floor with shorter cycles shows its income per second and a full bar.
constexpr float kShortestCycleShownPerCycle = 0.25f;

using engine::SetAlpha;
using engine::SetText;

void SetFill(const engine::Ref<engine::Image>& image, float amount) {
    if (image) image->fillAmount = amount;
}

}  // namespace

void SlotPanel::Initialize(Slot& floor) {
    slot = &floor;
    if (record == nullptr) record = PlayerManager::instance();
    // Rows are found by path in scripts and tests, like the buy rows.
    object().SetName("SlotPanel_" + floor.name());
    if (!MakeInterior(floor)) {
        slot = nullptr;
        return;
    }

    numberOfBuilding = floor.numberOfBuilding;
    const int index = floor.index();
    unitsSeen_ = -1;
    if (auto* tag = payoutTag.get()) {
        tag->object().SetAsLastSibling();  // over the interior made just now
        if (auto* rect = tag->object().GetComponent<engine::RectTransform>()) payoutRestY_ = rect->anchoredPosition->y;
    }
    if (managerIcon) {
        if (GameData::instance != nullptr && index < GameData::instance->numberOfManagers())
            managerIcon->sprite = GameData::instance->GetDataForManager(index).imageForSlot;
        managerIcon->object().SetActive(false);
    }
    if (floorImage) floorImage->color = floor.floorColor();
    if (iconImage) {
        if (auto* picture = iconImage->object().GetComponent<engine::Image>()) picture->sprite = floor.image();
    }

    if (record != nullptr && record->HasBoughtManager(index)) {
        SetVisibleManagerIcon();
        floor.ManagerStartsWorking();
    } else {
        // A cycle that was running when the game was saved does not come back by itself.
        floor.isProducing = false;
    }

    if (iconImage) {
        iconImage->onClick.Remove(iconHandler_);
        iconHandler_ = iconImage->onClick.Add([this] { IconButton_OnPressed(); });
    }
    if (upgreadeButton) {
        upgreadeButton->onClick.Remove(upgradeHandler_);
        upgradeHandler_ = upgreadeButton->onClick.Add([this] { UpgradeButton_OnPressed(); });
    }

    if (rowSprites != nullptr && slotImageBackgroundGO) {
        const std::string& sprite = rowSprites->RowBackground(numberOfBuilding);
        if (auto* background = slotImageBackgroundGO->GetComponent<engine::Image>(); background && !sprite.empty()) {
            background->sprite = sprite;
        }
    }
    RefreshLanguage();
    Refresh();
    if (refresh != nullptr) refresh->OnUpdateUI();
}

bool SlotPanel::MakeInterior(Slot& floor) {
    if (interiors.empty()) {
        engine::Log::Error("Interiors is equal null (floor " + floor.name() + ")");
        return false;
    }
    const auto type = static_cast<std::size_t>(floor.index());
    const std::size_t pick = type < interiors.size() ? type : type % 10;
    if (pick >= interiors.size() || !interiors[pick]) {
        engine::Log::Error("SlotPanel: no interior template for floor " + floor.name());
        return false;
    }
    engine::Object* made = interiors[pick](&object());
    InteriorPanel* panel = made != nullptr ? made->GetComponent<InteriorPanel>() : nullptr;
    if (panel == nullptr) {
        engine::Log::Error("SlotPanel: the interior template of floor " + floor.name() + " has no InteriorPanel");
        if (made != nullptr) made->Destroy();
        return false;
    }
    // Drawn just above the row's background, under every other widget of the row.
    made->SetSiblingIndex(1);
    interior = panel;
    for (const auto& piece : panel->interiorObjects) {
        if (InteriorElement* element = piece.get()) {
            element->refresh = refresh;
            element->revealPopup = revealPopup;
            element->record = record;
            if (InteriorElementUI* marker = element->interiorElementUI.get()) marker->record = record;
        }
    }
    panel->Initialize(floor);
    return true;
}

bool SlotPanel::simpleUpgradeSystem() const {
    return upgradeEachFloorPopup && upgradeEachFloorPopup->typeOfUpgradeSystem == TypeOfUpgradeSystem::SIMPLE;
}

void SlotPanel::Refresh() {
    if (slot == nullptr) return;
    slotLevel = slot->level;
    SetFill(levelFill, slot->nextMilestonePercentage());
    if (shown_.level != slot->level) {
        shown_.level = slot->level;
        SetText(levelText, std::to_string(slot->level));
    }
    RefreshUpgradeButton();
    RefreshProfitAndProgress();
    if (record != nullptr) {
        const int units = record->GetValueSlotsCounter(slot->index());
        // A unit paid since the last redraw floats its payout up from the floor.
        if (unitsSeen_ >= 0 && units > unitsSeen_) OnUnitPaid();
        unitsSeen_ = units;
        if (shown_.units != units) {
            shown_.units = units;
            SetText(counter, StringLookup::Lookup("SlotPanel_counterText") + " " + std::to_string(units));
        }
    }
}

void SlotPanel::RefreshUpgradeButton() {
    if (slot == nullptr) return;
    if (!slot->upgreadeLevelExists()) {
        SetAlpha(upgradeArrow, 0);
        SetText(upgreadeCostText, "---");
        shown_.upgradeLevel = -1;
        shown_.upgradeCost = -1;
        // Once when it gets there, not on every redraw.
        if (loggedTopLevel_ != slot->level) {
            engine::Log::Info("SlotPanel: " + slot->name() + " is at its maximum level " + std::to_string(slot->level));
            loggedTopLevel_ = slot->level;
        }
        return;
    }
    const float cash = record != nullptr ? record->cash : 0.0f;
    const bool simple = simpleUpgradeSystem();

    int option = simple ? (bulkOption != nullptr ? bulkOption->globalBulkOption() : 0) : slot->bulkLevelUpIndex;
    if (option < 0) option = 0;  // only a damaged save holds one
    // Priced for the button only: what the floor's next purchase buys stays as it was priced.
    const float cost = slot->BulkOptionPriceShown(option);

    // In the advanced system the button only opens the popup, so it stays clickable.
    if (simple && upgreadeButton) upgreadeButton->interactable = !(cost > cash);
    const bool interiorAffordable = !simple && SomeInteriorElementAffordable(cash);
    SetAlpha(upgradeArrow, interiorAffordable || cash >= cost ? 1.0f : 0.0f);

    if (simple && (shown_.upgradeCost != cost || shown_.upgradeLevel != -1)) {
        shown_.upgradeCost = cost;
        shown_.upgradeLevel = -1;
        SetText(upgreadeCostText, NumberFormatter::ToString(cost, cost < 100, true, false));
    } else if (!simple && shown_.upgradeLevel != slot->level) {
        shown_.upgradeLevel = slot->level;
        shown_.upgradeCost = -1;
        SetText(upgreadeCostText, std::to_string(slot->level));
    }
}

bool SlotPanel::SomeInteriorElementAffordable(float cash) const {
    const InteriorPanel* panel = interior.get();
    if (panel == nullptr) return false;
    const auto& elements = panel->interiorObjects;
    const auto& milestones = slot->data().milestoneMultipliers;
    const std::size_t count = std::min(elements.size(), milestones.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (milestones[i].level >= slot->level) continue;
        const InteriorElement* element = elements[i].get();
        if (element == nullptr || element->status == InteriorElementStatus::BOUGHT) continue;
        if (cash >= element->price) return true;
    }
    return false;
}

void SlotPanel::RefreshProfitAndProgress() {
    const float cycle = slot->timeToProduce();
    const float profit = slot->profit();
    RefreshProgress();
    const int mode = slot->shouldShowCashPerSecond ? 0 : (!managed() || cycle >= kShortestCycleShownPerCycle) ? 1 : 2;
    // Cycles this short would only flicker: the income per second and a full bar.
    if (mode == 2) SetFill(progressBarFill, 1);
    if (mode == shown_.profitMode && profit == shown_.profit && cycle == shown_.cycle) return;
    shown_.profitMode = mode;
    shown_.profit = profit;
    shown_.cycle = cycle;
    if (mode == 0) {
        SetText(profitText, "$" + NumberFormatter::ToString(profit / cycle, true, false, true) + "/" + "s");
    } else if (mode == 1) {
        SetText(profitText, NumberFormatter::ToString(profit, true, true, true));
    } else {
        SetText(profitText, NumberFormatter::ToString(profit / cycle, false, true, false) + " /s");
    }
}

bool SlotPanel::managed() const { return record != nullptr && record->HasBoughtManager(slot->index()); }

void SlotPanel::RefreshProgress() {
    const float cycle = slot->timeToProduce();
    const bool drawn = slot->shouldShowCashPerSecond ? cycle >= kShortestDrawnCycleForCashPerSecond
                                                     : !managed() || cycle >= kShortestCycleShownPerCycle;
    if (drawn) SetFill(progressBarFill, slot->unitCompletePercentage());
    SetText(timeText, slot->timeDisplayString());
}

void SlotPanel::RefreshLanguage() {
    shown_ = Shown{.tapToGain = shown_.tapToGain};  // the texts are made again in the new words
    if (slot == nullptr) return;
    SetText(nameText, StringLookup::Lookup(engine::UpperCase(slot->name())));
    if (tapToSpeedUpText) {
        if (auto* label = tapToSpeedUpText->object().GetComponentInChildren<engine::Label>(true))
            label->SetText(StringLookup::Lookup("Slot_TapToSpeedUp"));
    }
    if (InteriorPanel* panel = interior.get()) {
        std::vector<InteriorElementUI*> markers;
        panel->object().GetComponentsInChildren(markers, true);
        for (InteriorElementUI* marker : markers) marker->ForgetShownTexts();
    }
}

void SlotPanel::SetVisibleManagerIcon() {
    if (managerIcon) managerIcon->object().SetActive(true);
}

void SlotPanel::SlotIsBoosting(bool status) { SetAlpha(adBoosterImage, status ? 1.0f : 0.0f); }

void SlotPanel::TapToGainMoney(bool status) {
    if (shown_.tapToGain == static_cast<int>(status)) return;
    engine::Animator* hint = tapToGainMoney.get();
    if (hint == nullptr) return;
    hint->SetBool("isShowing", status);
    shown_.tapToGain = static_cast<int>(status);
}

void SlotPanel::TapToSpeedUpDialogShow(bool status) {
    // The hint is there to be learnt: it goes for good once the player has tapped this
    // managed floor, or after it has stood a few seconds, instead of covering the interior.
    constexpr double kHintSeconds = 6;
    if (status && !speedUpHintDone_) {
        if (speedUpHintSince_ < 0) speedUpHintSince_ = engine::Time::unscaledTime();
        if (engine::Time::unscaledTime() - speedUpHintSince_ >= kHintSeconds) speedUpHintDone_ = true;
    }
    const bool shown = status && !speedUpHintDone_;
    if (tapToSpeedUpDialog) tapToSpeedUpDialog->color = engine::Color{1, 1, 1, shown ? 1.0f : 0.0f};
}

void SlotPanel::TapToSpeedUpShow(bool status) { SetAlpha(tapToSpeedUpText, status ? 1.0f : 0.0f); }

void SlotPanel::OnUnitPaid() {
    if (slot == nullptr || !object().activeInHierarchy()) return;
    if (auto* label = payoutText.get()) label->SetText("+" + NumberFormatter::ToString(slot->profit(), true, true, false));
    payoutAge_ = 0;
    const SettingsGame* settings = SettingsGame::instance();
    const bool tapped = record == nullptr || !record->HasBoughtManager(slot->index());
    if (tapped && settings != nullptr && settings->isSound) {
        if (auto* sound = coinSound.get()) sound->Play();
    }
}

void SlotPanel::Update() {
    // The running cycle's bar and time are drawn here; the main-screen refresh comes only
    // when something else on the row changes.
    if (slot != nullptr && slot->isProducing) {
        RefreshProgress();
        if (tapToSpeedUpDialog && tapToSpeedUpDialog->color->a > 0) TapToSpeedUpDialogShow(managed());
    }
    if (payoutAge_ < 0) return;
    constexpr float kFloatSeconds = 1.2f, kRise = 90;
    payoutAge_ += engine::Time::deltaTime();
    const float t = std::min(payoutAge_ / kFloatSeconds, 1.0f);
    if (auto* tag = payoutTag.get()) {
        tag->alpha = t >= 1.0f ? 0.0f : t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
        if (auto* rect = tag->object().GetComponent<engine::RectTransform>()) rect->anchoredPosition.SetY(payoutRestY_ - (engine::DisplayOptions::reducedMotion() ? 0.0f : kRise * t));
    }
    if (t >= 1.0f) payoutAge_ = -1;
}

void SlotPanel::Celebrate() {
    if (upgradeEffect) upgradeEffect->Play();
    if (speedUpEffect) speedUpEffect->Play();
    engine::Rumble(0.4f, 0.25);  // a new floor opened: the pad feels it
    const SettingsGame* settings = SettingsGame::instance();
    if (settings != nullptr && settings->isSound) {
        if (auto* sound = openSound.get()) sound->Play();
    }
}

void SlotPanel::TurnSpeedUpEffect() {
    if (slot != nullptr && slot->valueOfSpeedUp > 0 && speedUpEffect) speedUpEffect->Play();
}

void SlotPanel::TurnSpeedUpSound() {
    const SettingsGame* settings = SettingsGame::instance();
    if (settings == nullptr || !settings->isSound || !speedUpEffect) return;
    if (auto* sound = speedUpEffect->object().GetComponent<engine::AudioSource>()) sound->Play();
}

void SlotPanel::UpgradeButton_OnPressed() {
    if (slot == nullptr) return;
    UpgradeEachFloorPopup* popup = upgradeEachFloorPopup.get();
    if (popup == nullptr) {
        engine::Log::Warning("SlotPanel: no floor upgrade popup in the scene");
        return;
    }
    if (popup->typeOfUpgradeSystem == TypeOfUpgradeSystem::ADVANCED) {
        popup->Show(*slot, interior.get());
        return;
    }
    popup->SetSlot(*slot);
    // The row's redraw only shows the price: price the global option now, so that the
    // upgrade buys what the button shows.
    slot->CalculateCurrentCostValueSimple();
    popup->UpgradeButton_OnPressed();
    // Played whether or not the upgrade happened: the button is only clickable when the
    // cost is covered.
    if (upgradeEffect) upgradeEffect->Play();
}

void SlotPanel::IconButton_OnPressed() {
    if (slot == nullptr) return;
    if (record != nullptr && record->HasBoughtManager(slot->index())) speedUpHintDone_ = true;
    slot->StartProducingOrSpeedUp();
}
