// The building arrows: their start once the main screen is there, when they show, and the
// steps between building numbers.
#include "popups/change_building.h"

#include <string>

#include "economy/player_manager.h"
#include "platform/object.h"
#include "popups/map_popup.h"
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
    // The number follows the building on screen, however the player got there (the map
    // moves too).
    if (const int current = main->currentBuilding(); current != shownBuilding_) {
        shownBuilding_ = current;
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
        shownBuilding_ = next;
        engine::SetText(num_building, std::to_string(next));
        SetArrows(next);
    }
    // An owned building that opens looks as it does when entered from the map; one not
    // owned, or not open yet, is covered.
    const int current = main->currentBuilding();
    const PlayerManager* record = PlayerManager::instance();
    const bool owned = record != nullptr && current >= 1 &&
                       static_cast<std::size_t>(current) <= record->buildingMapIsBought.size() &&
                       record->HasBoughtBuildingMap(current - 1);
    main->BlockImageTurn(!owned || current > MapPopup::kLastPlayableBuilding);
}

void ChangeBuilding::SetArrows(int building) {
    BuildingSwitch* main = screen();
    if (main == nullptr) return;
    if (auto* left = leftArrow.get()) left->interactable = building > 1;
    if (auto* right = rightArrow.get()) right->interactable = building < main->lastBuilding();
}
