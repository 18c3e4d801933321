// The reward after a contract, one of three: an hour more of offline earnings, a gold coin
// per contract signed, or a manager of the first building drawn at random and put to work
// at once.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/ui.h"

class FloorRows;

class AfterContractPopup : public engine::Component {
public:
    static constexpr int kOfflineHourReward = 0;
    static constexpr int kGoldReward = 1;
    static constexpr int kManagerReward = 2;
    // The manager is drawn from the first nine of the catalogue.
    static constexpr int kManagersToDrawFrom = 9;
    static constexpr const char* kTitleKey = "AfterContract_Title";

    // ---- wired by the layout and the scene ----
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Label> button_1_text, button_2_text;
    engine::Ref<engine::Image> button_3_image;
    engine::Ref<engine::Label> button_3_text;
    FloorRows* floorRows = nullptr;  // where the hired manager's picture goes

    // ---- state ----
    int managerIndex = 0;  // the manager offered as the third reward

    void Awake() override;
    void ShowPopup();
    void HidePopup();
    void OnGetProfit(int index);
};
