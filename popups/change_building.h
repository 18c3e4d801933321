// The building arrows: step to the previous or next building number, owned or not. They
// appear once the first building is complete (all ten floors open, the top one at level 5 or
// more). Their number is the building on screen however it was reached; a building reached
// with them is covered unless it is owned and open, as on the map.
#pragma once

#include "platform/component.h"
#include "platform/event.h"
#include "platform/ui.h"

class BuildingSwitch;

class ChangeBuilding : public engine::Component {
public:
    static constexpr int kTopFloorLevelToShow = 5;

    // ---- wired by the layout and the scene ----
    engine::Ref<engine::Button> leftArrow, rightArrow;
    engine::Ref<engine::Label> num_building;
    // The main screen (none in a bare popup), answering while its owner lives.
    BuildingSwitch* buildings = nullptr;
    engine::Ref<engine::Component> buildingsOwner;
    // Runs once, when the arrows come up: the screen makes room for them.
    engine::Event onShown;

    void Update() override;

    // Shows the arrows when the first building is complete; never hides them.
    void SetVisible();
    void OnArrowLeftPressed();
    void OnArrowRightPressed();

private:
    BuildingSwitch* screen() const { return buildingsOwner ? buildings : nullptr; }
    void SetArrows(int building);
    void Step(int by);

    int shownBuilding_ = 0;  // the building the number and the arrows were last set for
};
