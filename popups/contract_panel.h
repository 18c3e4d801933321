// The sign button of the office and the contract behind it: the question, the check once
// more on "yes", and the reset of the tower when the contract animation asks for it.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

class BuildingSwitch;
class ConfirmationPopup;
class FloorList;
class OfficePopup;

class ContractPanel : public engine::Component {
public:
    static constexpr const char* kQuestionKey = "ConfirmationPanel_ContractText";

    // ---- wired by the layout and the scene ----
    engine::Ref<OfficePopup> office;
    engine::Ref<ConfirmationPopup> confirmationPopup;
    FloorList* floorList = nullptr;  // the main screen's floor list; none in a bare popup
    // The building on screen: a contract brings the tower back to the first building. Read
    // only while its owner lives.
    BuildingSwitch* buildings = nullptr;
    engine::Ref<engine::Component> buildingsOwner;

    // White while a contract may be signed, red otherwise.
    void RefreshContractPanel();
    // Asks the big question, with the experience at stake; nothing while no contract may
    // be signed.
    void OnContractButtonPressed();
    // Run on "yes": the cash may have fallen meanwhile, so the rule is asked again.
    void DelegateAfterConfirmation_ContractPanel();
    // The contract: the run recorded for the ranking, the reset, the first building on
    // screen, its floor list made again with no renovation running, and the list at its
    // bottom.
    void ContractFunctionBackend();
};
