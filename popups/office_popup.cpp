// The office popup: its texts, opening and closing, and the contract animation's calls.
#include "popups/office_popup.h"

#include <cmath>

#include "economy/catalogue.h"
#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "popups/after_contract_popup.h"
#include "popups/contract_panel.h"
#include "popups/sound.h"
#include "popups/tutorial_manager.h"
#include "text/number_formatter.h"

namespace {

// Fills the office from the player record and drives its animator. Display writes the texts,
// refreshes the contract panel and triggers the opening; ShowResetAnim starts the contract
// animation. That animation calls back by name through OnAnimationEvent, first for the contract
// and then for the reward popup. The isShow flag follows these steps and is cleared on exit and
// when the contract animation starts.
void SetKey(const engine::Ref<engine::Label>& label, const char* key) { engine::SetText(label, StringLookup::Lookup(key)); }

}  // namespace

void OfficePopup::Awake() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
    isShow = false;
}

// The names must match the animation's event names exactly. The result tells the caller whether
// the event was handled here.
bool OfficePopup::OnAnimationEvent(std::string_view name) {
    if (name == "ContractFunctionBackend_Caller") {
        ContractFunctionBackend_Caller();
        return true;
    }
    if (name == "ShowPanelAfterContract_Caller") {
        ShowPanelAfterContract_Caller();
        return true;
    }
    return false;
}

// Power 0 gives 100%, and with the factor of 1.2 power 1 gives 120%.
std::string OfficePopup::ProfitPercentText(int power) {
    const float multiplier = std::pow(Constant::percentageContractValue, static_cast<float>(power));
    return NumberFormatter::ToString(multiplier * 100.0f, false, false, false) + "%";
}

void OfficePopup::Display() {
    SetKey(title, "OfficePanel_Title");
    SetKey(headingText, "OfficePanel_Heading");
    SetKey(numberOfContracts_text, "OfficePanel_ContractNumbers");
    SetKey(youKeep_text, "OfficePanel_YouKeep");
    SetKey(otherBuildings_text, "OfficePanel_OtherBuildings");
    SetKey(goldCoins_text, "OfficePanel_GoldCoins");
    SetKey(valueText_leftSide, "OfficePanel_ValueText");
    SetKey(valueText_rightSide, "OfficePanel_ValueText");
    SetKey(contractButtonText, "blockyButtonText");
    if (PlayerManager* record = PlayerManager::instance()) {
        // The level is one ahead of the contracts signed: level 1 shows 0 contracts, 100% now and
        // 120% after the next one.
        const int level = record->level;
        engine::SetText(numberOfContracts_Value, std::to_string(level - 1));
        engine::SetText(profitText_leftSide, ProfitPercentText(level - 1));
        engine::SetText(profitText_rightSide, ProfitPercentText(level));
        // Must run before contractPrice is read below; its result is not needed here.
        record->shouldConsiderContract();  // brings the price up to date
        // Far along the contract ladder the price no longer fits a float: no contract can be
        // signed any more, and the office says so instead of showing an endless price.
        const bool offered = std::isfinite(record->contractPrice);
        engine::SetText(levelPriceText, offered ? "$" + NumberFormatter::ToString(record->contractPrice, true, false, true)
                                                : StringLookup::Lookup(kNoFurtherContractKey));
        // Set for both cases, so the price gets its large size back after a notice has been shown.
        if (auto* label = levelPriceText.get()) label->SetFontSize(offered ? kPriceFontSize : kNoticeFontSize);
    }
    if (auto* panel = contractPanel.get()) panel->RefreshContractPanel();
    if (engine::PlayerPrefs::GetInt(kFirstOpeningKey) != 1) {
        TutorialManager::PlayTutorialStep(kTutorialStep);
        engine::PlayerPrefs::SetInt(kFirstOpeningKey, 1);
    }
    if (auto* a = animator.get()) a->SetTrigger("Show");
    isShow = true;
}

// The flag is cleared before OnPopupClose is raised, so listeners already find the office closed.
void OfficePopup::ExitButtonPressed() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
    isShow = false;
    if (auto* sound = clickSound.get()) sound->PlaySound();
    OnPopupClose.Invoke();
}

void OfficePopup::ShowResetAnim() {
    // The big figure of the animation: what every floor will earn after this contract.
    if (PlayerManager* record = PlayerManager::instance()) {
        // Written before the trigger, so it uses the level from before the animation performs the
        // contract. That makes it the same figure Display puts on the right-hand side.
        engine::SetText(contractAnimMultiplierText, ProfitPercentText(record->level));
    }
    if (auto* a = animator.get()) a->SetTrigger("ShowContractAnim");
    // Cleared as the animation starts, not when the reward appears, so the sign button is no
    // longer treated as on show while the contract is performed.
    isShow = false;
}

void OfficePopup::ContractFunctionBackend_Caller() {
    if (auto* panel = contractPanel.get()) panel->ContractFunctionBackend();
}

// Clears isShow again, which keeps the flag right even if the event arrives without ShowResetAnim.
void OfficePopup::ShowPanelAfterContract_Caller() {
    if (auto* reward = popupAfterContract.get()) reward->ShowPopup();
    isShow = false;
}
