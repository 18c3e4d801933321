// The building arrows: their start once the main screen is there, when they show, and the
// steps between building numbers.
#include "popups/change_building.h"

#include <string>

#include "platform/object.h"
#include "popups/screen_requests.h"

namespace {

constexpr int kFloorsPerBuilding = 10;

}  // namespace

void ChangeBuilding::Update() {
    // The main screen may come after the widget; it starts once it is handed one. Until the
    // first building is complete it keeps asking, so that the arrows come up in the run
    // in which the player completes it.
    BuildingSwitch* main = screen();
    if (main == nullptr) return;
    if (!started_) {
        started_ = true;
        const int current = main->currentBuilding();
        engine::SetText(num_building, std::to_string(current));
        SetArrows(current);
    }
    SetVisible();
}

void ChangeBuilding::SetVisible() {
    auto* group = object().GetComponent<engine::FadeGroup>();
    BuildingSwitch* main = screen();
    if (group == nullptr || group->fullyOpen() || main == nullptr) return;
    for (int f = 0; f < kFloorsPerBuilding; ++f) {
        if (main->FloorRowLevel(f) < 0) return;
    }
    if (main->FloorRowLevel(kFloorsPerBuilding - 1) < kTopFloorLevelToShow) return;
    engine::SetGroupShown(group, true);
    onShown.Invoke();
}

void ChangeBuilding::OnArrowLeftPressed() { Step(-1); }

void ChangeBuilding::OnArrowRightPressed() { Step(+1); }

void ChangeBuilding::Step(int by) {
    BuildingSwitch* main = screen();
    if (main == nullptr) return;
    const int next = main->currentBuilding() + by;
    if (next >= 1 && next <= main->lastBuilding()) {
        main->TurnToBuilding(next);
        engine::SetText(num_building, std::to_string(next));
        SetArrows(next);
    }
    main->BlockImageTurn(main->currentBuilding() > 1);
}

void ChangeBuilding::SetArrows(int building) {
    BuildingSwitch* main = screen();
    if (main == nullptr) return;
    if (auto* left = leftArrow.get()) left->interactable = building > 1;
    if (auto* right = rightArrow.get()) right->interactable = building < main->lastBuilding();
}
