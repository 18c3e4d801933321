// One bulk-option tab of the floor upgrade popup: its button and the two pictures it
// switches between.
#pragma once

#include <string>

#include "platform/ref.h"
#include "platform/ui.h"

struct UpgradeEachFloor_Button {
    engine::Ref<engine::Button> buttonGO;
    std::string disableSprite;
    std::string availableSprite;

    // The button's image shows the chosen / not-chosen picture. A button that is gone is
    // left alone.
    void SetAvailable();
    void SetDisable();
};
