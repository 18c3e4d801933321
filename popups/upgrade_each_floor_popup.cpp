// The floor upgrade popup: bulk tabs, the preview of what an upgrade brings and costs, the
// upgrade in both systems, and the unlock list of the floor's interior.
#include "popups/upgrade_each_floor_popup.h"

#include <charconv>
#include <cmath>
#include <string>

#include "economy/catalogue.h"
#include "economy/player_manager.h"
#include "economy/slot.h"
#include "economy/string_lookup.h"
#include "persistence/settings_game.h"
#include "platform/culture.h"
#include "platform/float_text.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/strings.h"
#include "popups/interior_piece.h"
#include "popups/item_of_list_elements_to_unlock.h"
#include "popups/missing_cash.h"
#include "popups/screen_requests.h"
#include "popups/tutorial_manager.h"
#include "text/number_formatter.h"

namespace {

// Shows one floor's upgrade options and carries out the upgrade. Show binds a Slot, fills
// captions, preview and unlock list, and then Refresh brings the values up to date. A tab press
// stores the option on the slot and reprices it; the upgrade press buys what was priced last and
// prices the next purchase. The button's state comes from the slot's currentCostValue and the
// record's cash, so pricing has to come before SetUpButton.
constexpr const char* kGainOpen = "<color=#8FFF64>";
constexpr const char* kGainClose = "</color>";
// Index of the MAX tab, and so the highest option PanelButton_OnPressed accepts. Options 0 to 2
// take a fixed count from BULK_UPGRADE_LEVELS.
constexpr int kMaxOption = 3;

using engine::SetText;

void SetKey(const engine::Ref<engine::Label>& label, const char* key) { SetText(label, StringLookup::Lookup(key)); }

}  // namespace

// The speed gain: rounded to two places, halves to even, in the shortest form that reads
// back as the same double (0.05, 0.5, 1), with the culture's decimal separator.
std::string UpgradeEachFloorPopup::SpeedGainText(float speedPerLevel, int levels) {
    const double gain = static_cast<double>(speedPerLevel * static_cast<float>(levels));
    double rounded = gain;
    // A double of 1e16 or more has no decimals left to round, and a non-finite value cannot be
    // rounded, so both pass through. Halves go to even under the default rounding mode: 0.125
    // becomes 12.5, then 12, and reads 0.12.
    if (std::isfinite(gain) && std::fabs(gain) < 1e16) rounded = std::nearbyint(gain * 100.0) / 100.0;
    if (rounded == 0) rounded = 0;  // no "-0"
    std::string text = engine::FloatChars(rounded);
    // A whole number such as "1" has no point and stays as it is; with a comma culture "0.05"
    // becomes "0,05".
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        text.replace(dot, 1, engine::NumberCulture::Current().decimalSeparator);
    }
    return text;
}

void UpgradeEachFloorPopup::Awake() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

void UpgradeEachFloorPopup::Start() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
    if (auto* bulk = bulkButton.get()) bulk->object().SetActive(typeOfUpgradeSystem == TypeOfUpgradeSystem::SIMPLE);
}

bool UpgradeEachFloorPopup::OnAnimationEvent(std::string_view name) {
    if (name == "Func_ClearListOfObjectsToUnlock") {
        Func_ClearListOfObjectsToUnlock();
        return true;
    }
    if (name == "PlayUpgreadeParticle") {
        PlayUpgreadeParticle();
        return true;
    }
    return false;
}

void UpgradeEachFloorPopup::Show(Slot& floor, InteriorPieces* interior) {
    if (engine::PlayerPrefs::GetInt(kTutorialKey) != 1) {
        TutorialManager::PlayTutorialStep(2);
        engine::PlayerPrefs::SetInt(kTutorialKey, 1);
    }
    slot = &floor;
    // Must come before SetUpButton, which reads the cash through the record; without one, Cash
    // gives 0 and a floor with a positive price would show a grey button.
    if (record == nullptr) record = PlayerManager::instance();
    SetUpButton();
    SetUpButtons(slot->bulkLevelUpIndex);
    // This writes the plain caption on the upgrade button, over any missing-cash text SetUpButton
    // has just put there. The Refresh at the end of Show runs SetUpButton again and brings that
    // text back.
    SetUpCaptions();
    SetUpTexts(slot->bulkLevelUpIndex);

    // The hide animation empties the list when it ends; a popup opened again before that
    // (the hide cut short) would otherwise list every piece twice.
    Func_ClearListOfObjectsToUnlock();
    if (interior != nullptr && scrollViewContent && itemOfListElementsToUnlockTemplate) {
        for (std::size_t i = 0; i < interior->pieceCount(); ++i) {
            InteriorPiece* element = interior->pieceAt(i);
            // A missing piece is skipped without closing the gap, so the items after it still get
            // their own position in the interior as index.
            if (element == nullptr) continue;
            engine::Object* itemObject = itemOfListElementsToUnlockTemplate(scrollViewContent.get());
            auto* item = itemObject ? itemObject->GetComponent<ItemOfListElementsToUnlock>() : nullptr;
            if (item == nullptr) {
                engine::Log::Error("UpgradeEachFloorPopup: the item template made no ItemOfListElementsToUnlock");
                // The object without the expected component is removed so that it does not stay in
                // the scroll view, and the loop stops after one logged error instead of repeating
                // it for each piece.
                if (itemObject) itemObject->Destroy();
                break;
            }
            item->record = record;
            item->Initialize(floor, *element, static_cast<int>(i));
            itemsOfListElementsToUnlock.emplace_back(item);
        }
    }

    if (auto* a = anim.get()) {
        a->ResetTrigger("Hide");  // a close in this same frame must not win over the opening
        a->SetTrigger("Show");
    }
    isVisible = true;
    Refresh();  // the list is right from its first frame, not from the next main-screen refresh
}

void UpgradeEachFloorPopup::PanelButton_OnPressed(int index) {
    if (slot == nullptr) return;
    if (index < 0 || index > kMaxOption) {
        engine::Log::Error("UpgradeEachFloorPopup: there is no bulk option " + std::to_string(index));
        return;
    }
    SetUpButtons(index);
    // The pricing call below takes no option, so the floor has to hold the new one first.
    // SetUpButton comes last because it compares the cash with the price just calculated.
    slot->bulkLevelUpIndex = index;
    SetUpTexts(index);
    if (slot->upgreadeLevelExists()) slot->CalculateCurrentCostValueAdvanced();
    SetUpButton();
}

void UpgradeEachFloorPopup::UpgradeButton_OnPressed() {
    if (slot == nullptr) return;
    // Buys at the price set earlier, so the result is kept before the repricing below replaces
    // that price with the next one. Only the particle effect depends on the result; the button,
    // sound and row are handled on every press. The preview values wait for the next Refresh.
    const bool upgraded = slot->UpgreadeToLastCalculateLevel();
    // At the top level there is nothing left to price; pricing would only log the -1.
    if (slot->upgreadeLevelExists()) {
        if (typeOfUpgradeSystem == TypeOfUpgradeSystem::SIMPLE) slot->CalculateCurrentCostValueSimple();
        else slot->CalculateCurrentCostValueAdvanced();
    }
    if (typeOfUpgradeSystem == TypeOfUpgradeSystem::ADVANCED && upgraded) PlayUpgreadeParticle();
    SetUpButton();
    PlayUpgradeSound();
    RedrawRow();
}

void UpgradeEachFloorPopup::CloseButton_OnPressed() {
    if (auto* a = anim.get()) {
        // The mirror of Show: an opening still pending from this frame must not win over the
        // close. The slot stays bound, and the unlock list stays filled until the hide animation
        // sends its clearing event.
        a->ResetTrigger("Show");
        a->SetTrigger("Hide");
    }
    isVisible = false;
}

void UpgradeEachFloorPopup::Refresh() {
    if (slot == nullptr) return;
    SetUpTexts(slot->bulkLevelUpIndex);
    SetUpButton();
    for (const auto& item : itemsOfListElementsToUnlock) {
        // Each item gets the floor's present level, so pieces follow an upgrade without the list
        // being rebuilt. References whose item is gone are passed over.
        if (auto* i = item.get()) i->UpdateStatusOfButton(slot->level);
    }
}

void UpgradeEachFloorPopup::RefreshLanguage() {
    // A hidden popup needs no update, since Show sets the captions again. When visible, Refresh
    // must follow SetUpCaptions to restore the missing-cash text on the button.
    if (!isVisible) return;
    SetUpCaptions();
    Refresh();
}

void UpgradeEachFloorPopup::Func_ClearListOfObjectsToUnlock() {
    for (const auto& item : itemsOfListElementsToUnlock) {
        if (auto* i = item.get()) i->object().Destroy();
    }
    itemsOfListElementsToUnlock.clear();
}

void UpgradeEachFloorPopup::PlayUpgreadeParticle() {
    if (auto* effect = upgreadeButtonParticleSystem.get()) effect->Play();
}

float UpgradeEachFloorPopup::Cash() const { return record != nullptr ? record->cash : 0.0f; }

void UpgradeEachFloorPopup::SetUpButton() {
    // In the SIMPLE system this popup's button is left untouched, as it is when no floor is bound.
    if (typeOfUpgradeSystem != TypeOfUpgradeSystem::ADVANCED || slot == nullptr) return;
    auto* button = upgradeButton.get();
    if (button == nullptr) return;
    // At the top level the stored price is -1, which any cash would "cover".
    button->interactable = slot->upgreadeLevelExists() && Cash() >= slot->currentCostValue;
    // A grey button says how much cash the levels still need.
    const std::string missing = slot->upgreadeLevelExists() ? MissingCashText(slot->currentCostValue, Cash()) : "";
    // An empty text means the normal caption, which is also what a floor at its top level shows on
    // its disabled button.
    SetText(upgradeButton_Text, missing.empty() ? StringLookup::Lookup("UpgradeEachFloor_UpgradeButtonText") : missing);
}

void UpgradeEachFloorPopup::SetUpButtons(int index) {
    // Exactly one tab is lit for an index from 0 to 3; any other index leaves them all unlit.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (i == index) buttons[static_cast<std::size_t>(i)].SetAvailable();
        else buttons[static_cast<std::size_t>(i)].SetDisable();
    }
}

void UpgradeEachFloorPopup::SetUpCaptions() {
    SetKey(title, "UpgradeEachFloor_Title");
    SetKey(downPanelTitle, "UpgradeEachFloor_DownPanelTitle");
    SetKey(upgradeButton_Text, "UpgradeEachFloor_UpgradeButtonText");
    SetKey(levelText, "UpgradeEachFloor_Level");
    SetKey(moneyText, "UpgradeEachFloor_Money");
    SetKey(profitText, "UpgradeEachFloor_Profit");
    SetKey(costText, "UpgradeEachFloor_Cost");
    if (slot == nullptr) return;
    // The floor's name in upper case serves as the lookup key, so the shown name follows the
    // language.
    SetText(floorNameText, StringLookup::Lookup(engine::UpperCase(slot->name())));
    if (auto* icon = floorIcon.get()) icon->sprite = slot->image();
}

void UpgradeEachFloorPopup::SetUpTexts(int index) {
    if (slot == nullptr) return;
    const std::string level = std::to_string(slot->level);
    if (!slot->upgreadeLevelExists()) {
        SetText(levelValue, level);
        for (const auto* label : {&moneyValue, &profitValue, &costValue}) SetText(*label, "---");
        return;
    }
    // Any index from 3 up counts as MAX, and a negative one falls back to option 0, so the table
    // is never read with a negative index.
    const bool max = index >= kMaxOption;
    int levels = max ? slot->DetermineMaximumNumberOfLevelsPlayerCanUpgrade()
                     : Constant::BULK_UPGRADE_LEVELS[static_cast<std::size_t>(index < 0 ? 0 : index)];
    // MAX with no affordable level: a floor at level 12 shows "12+0" and single dashes, unlike the
    // "---" of a floor at its top level.
    if (max && levels <= 0) {
        SetText(levelValue, level + "+" + std::to_string(levels));
        for (const auto* label : {&moneyValue, &profitValue, &costValue}) SetText(*label, "-");
        return;
    }
    // The preview promises the levels the upgrade buys, which stop at the floor's top level.
    const int left = slot->maxLevel() - slot->level;
    // With x5 at level 97 of 100, left is 3, so the preview shows "+3" and the gains and cost
    // below are worked out for three levels, not five.
    if (levels > left) levels = left;

    SetText(levelValue, level + kGainOpen + "+" + std::to_string(levels) + kGainClose);
    SetText(moneyValue, std::string(kGainOpen) + "+" +
                            NumberFormatter::ToString(slot->CashPerSecondForLevel(levels), true, true, true) + "/s" +
                            kGainClose);
    SetText(profitValue, StringLookup::Lookup("UpgradeEachFloor_Speed") + kGainOpen + " +" +
                             SpeedGainText(slot->timeSpeedAfterEachUpgrade(), levels) + "s" + kGainClose);
    // Worked out for display only; the button is enabled by the slot's currentCostValue, which
    // this function does not set.
    const float cost = max ? slot->UpgreadeMaxLevelsCost() : slot->UpgreadeXLevelsCost(levels);
    SetText(costValue, NumberFormatter::ToString(cost, true, true, true));
}

void UpgradeEachFloorPopup::PlayUpgradeSound() {
    auto* button = upgradeButton.get();
    if (button == nullptr) return;
    auto* sound = button->object().GetComponent<engine::AudioSource>();
    const SettingsGame* settings = SettingsGame::instance();
    // Stays silent when the button has no audio source, the settings do not exist yet or sound is
    // switched off.
    if (sound != nullptr && settings != nullptr && settings->isSound) sound->Play();
}

void UpgradeEachFloorPopup::RedrawRow() {
    // The row is found by the floor's index; without a handed-over redrawer or a bound floor
    // nothing happens.
    if (rowRedraw != nullptr && slot != nullptr) rowRedraw->RedrawFloorRow(slot->index());
}
