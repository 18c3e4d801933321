// The office: how many contracts were signed, the profit multiplier now and after the next
// contract, the cash the next contract needs, and the sign button (its ContractPanel). A
// signed contract plays the contract animation, which performs the contract part-way and
// hands over to the reward popup at its end.
#pragma once

#include <string>
#include <string_view>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ui.h"

class AfterContractPopup;
class ContractPanel;
class OpenCloseAudioSource;

class OfficePopup : public engine::Component {
public:
    static constexpr const char* kFirstOpeningKey = "OfficePopup";
    static constexpr int kTutorialStep = 4;
    // Shown in place of the price once the next contract's price is beyond a float.
    static constexpr const char* kNoFurtherContractKey = "OfficePanel_NoFurtherContract";
    // The price's text size, and the smaller one that fits the notice on two lines.
    static constexpr float kPriceFontSize = 64, kNoticeFontSize = 36;

    engine::Event OnPopupClose;

    // ---- wired by the layout ----
    engine::Ref<engine::Label> title, headingText;
    engine::Ref<engine::Button> contractButton;  // its image is tinted by the contract panel
    engine::Ref<engine::Label> numberOfContracts_text, numberOfContracts_Value;
    engine::Ref<engine::Label> youKeep_text, otherBuildings_text, goldCoins_text;
    engine::Ref<engine::Label> profitText_leftSide, valueText_leftSide;
    engine::Ref<engine::Label> profitText_rightSide, valueText_rightSide;
    engine::Ref<engine::Label> levelPriceText, contractButtonText;
    engine::Ref<engine::Animator> animator;  // "Show", "Hide", "ShowContractAnim"
    engine::Ref<AfterContractPopup> popupAfterContract;
    engine::Ref<ContractPanel> contractPanel;
    engine::Ref<OpenCloseAudioSource> clickSound;
    // The contract animation's big figure: the profit multiplier the contract brings.
    engine::Ref<engine::Label> contractAnimMultiplierText;

    // ---- state ----
    // From Display until the popup hides or the contract animation starts; the main
    // screen keeps the sign button's tint current only meanwhile.
    bool isShow = false;

    void Awake() override;
    bool OnAnimationEvent(std::string_view name) override;

    void Display();
    void ExitButtonPressed();
    void ShowResetAnim();
    // Called by the contract animation: the contract itself, then the reward popup.
    void ContractFunctionBackend_Caller();
    void ShowPanelAfterContract_Caller();

    // 1.2 to the power `power`, as the percentage the office shows ("144%").
    static std::string ProfitPercentText(int power);
};
