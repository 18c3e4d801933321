// The buildings map: filling each building, buying one, and moving between the owned ones.
#include "popups/map_popup.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "popups/confirmation_popup.h"
#include "popups/missing_cash.h"
#include "popups/screen_requests.h"
#include "popups/sound.h"
#include "popups/tutorial_manager.h"
#include "text/number_formatter.h"

namespace {

// Shows the buildings with their ownership, price, floors and income, and turns button presses
// into purchases and moves. MapPopup::ShowPopup refreshes the BuildingMap entries in turn, then
// marks the current one and starts the animation. Both buying and moving store a callback in the
// one shared delegate of ConfirmationPopup, start the question as a routine, and finish in a
// DelegateAfterConfirmation method. Ownership, prices and cash are read from PlayerManager again
// at each step, so the widgets hold no copy of them.
constexpr int kFloorsPerBuilding = 10;

// The bought flags and the prices are separate lists, so a position must lie inside both before
// either is read. The sign test comes first because a negative number cast to size_t would turn
// into a huge one.
bool ValidPosition(const PlayerManager& record, int position) {
    return position >= 0 && static_cast<std::size_t>(position) < record.buildingMapIsBought.size() &&
           static_cast<std::size_t>(position) < record.buildingMapCost.size();
}

}  // namespace

// ---- one building ----

bool BuildingMap::onSale() const {
    // A position counts from 0 and a building number from 1, hence the + 1: with
    // kLastBuildingOnSale at 2, positions 0 and 1 can be sold, while position 2 (building 3)
    // cannot.
    const PlayerManager* record = PlayerManager::instance();
    return record != nullptr && ValidPosition(*record, index) && !record->HasBoughtBuildingMap(index) &&
           index + 1 <= kLastBuildingOnSale;
}

// Without a record, or with a position outside its lists, the building is treated as not owned,
// and onSale() is false too, so the button is hidden.
void BuildingMap::RefreshUI() {
    PlayerManager* record = PlayerManager::instance();
    const bool owned = record != nullptr && ValidPosition(*record, index) && record->HasBoughtBuildingMap(index);
    engine::SetGroupShown(activeInfoPanel.get(), owned);
    engine::SetGroupShown(toBuyInfoPanel.get(), !owned);
    if (auto* image = buildingImage.get()) image->sprite = owned ? availableBuilding : disableBuilding;
    // A building that does not open yet is not offered: no price, no button.
    if (auto* button = buyButton.get()) button->object().SetActive(owned || onSale());
    // Passes ownership, not affordability, so a building for sale gets the disabled look here.
    // ShowPopup calls SetCostOfBuilding afterwards, which sets the look again from the cash.
    RefreshBuyButton(owned);
}

// The picture changes in any case, but the caption is left alone unless the building is on sale.
void BuildingMap::RefreshBuyButton(bool isActive) {
    if (auto* button = buyButton.get()) {
        if (auto* image = button->object().GetComponent<engine::Image>()) {
            image->sprite = isActive ? availableBuyButton : disableBuyButton;
        }
    }
    const PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || !onSale()) return;
    // An active button asks for no missing amount. An inactive one can still end up with the plain
    // buy caption, because MissingCashText returns an empty string when the cash covers the price.
    const std::string missing = isActive ? std::string() : MissingCashText(record->GetBuildingMapCost(index), record->cash);
    engine::SetText(buyText, missing.empty() ? StringLookup::Lookup("MapPopup_Buy") : missing);
}

// Both faces get the name, so it is right whichever of the two RefreshUI shows.
void BuildingMap::SetBuildingTitleTextValue() {
    const std::string name = StringLookup::Lookup(nameTag);
    engine::SetText(buildingAvailableTitle, name);
    engine::SetText(buildingDisableTitle, name);
}

void BuildingMap::SetCostOfBuilding() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || !ValidPosition(*record, index)) return;
    // Neither owned nor on sale means the building does not open yet, so a notice takes the place
    // of the price and the button is left as RefreshUI set it.
    if (!record->HasBoughtBuildingMap(index) && !onSale()) {
        engine::SetText(buildingCostText, StringLookup::Lookup("MapPopup_OpensSoon"));
        return;
    }
    engine::SetText(buildingCostText, NumberFormatter::ToString(record->GetBuildingMapCost(index), true, true, true));
    RefreshBuyButton(record->cash >= record->GetBuildingMapCost(index));
}

// Floors of all buildings lie in one list, ten in a row per building: position 1 covers floors 10
// to 19. Floors built and income are counted by different tests, so a built floor without a
// manager raises the first figure but not the second.
void BuildingMap::SetNumberOfFloorsAndCashPerSecondTextValue(int position) {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) return;
    int built = 0;
    float perSecond = 0;
    for (int f = kFloorsPerBuilding * position; f < kFloorsPerBuilding * (position + 1); ++f) {
        // Stops at the end of the saved slots, so a building beyond them shows 0/10 and no income
        // instead of reading past the list.
        if (f < 0 || static_cast<std::size_t>(f) >= record->slots.size()) break;
        const Slot& slot = record->GetSlot(f);
        // The floor rows decide when they are there; without them the slot's own unlocked flag
        // does.
        if (floorRows != nullptr ? floorRows->IsFloorRow(f) : slot.isUnlocked) ++built;
        // The manager list is measured separately, since its length need not match that of the
        // slots.
        if (slot.isUnlocked && static_cast<std::size_t>(f) < record->managerIsBought.size() &&
            record->HasBoughtManager(f)) {
            perSecond += slot.cashPerSecond();
        }
    }
    engine::SetText(buildingNumberOfAvailableFloors,
                    StringLookup::Lookup("NumberOfFloorsText") + " " + std::to_string(built) + "/10");
    // Slots report income per second, so a total of 5 is shown as 300 per minute.
    engine::SetText(buildingCashPerSeconds, NumberFormatter::ToString(perSecond * 60, true, false, true) + "/min");
}

void BuildingMap::OnBuyButton_Pressed() {
    PlayerManager* record = PlayerManager::instance();
    ConfirmationPopup* question = confirmationPopup.get();
    if (record == nullptr || question == nullptr || !ValidPosition(*record, index)) return;
    // Written as a negated >= so that a cash or price that is not a number also refuses the
    // purchase.
    if (!onSale() || !(record->cash >= record->GetBuildingMapCost(index))) return;
    if (question->isAsking()) return;  // the slot belongs to the question on screen
    // The answer comes later, so the callback keeps a Ref and looks the building up again, doing
    // nothing if it gets null. A raw this could dangle by then.
    const engine::Ref<BuildingMap> self(this);
    ConfirmationPopup::afterConfirmationDelegate = [self] {
        if (auto* building = self.get()) building->DelegateAfterConfirmation_BuyNewBuilding();
    };
    // The delegate is filled before the question starts, so the answer finds its action in place.
    StartRoutine(question->CallConfirmationPanel("ConfirmationPanel_BuyNewBuilding", ConfirmationPopup::kSmallPanel, 0));
}

// The sale state is tested again because time has passed since the question. BuyBuildingMap
// reports whether the purchase went through, and a refusal leaves the face unchanged.
void BuildingMap::DelegateAfterConfirmation_BuyNewBuilding() {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || !onSale() || !record->BuyBuildingMap(index)) return;
    RefreshUI();
}

void BuildingMap::MarkCurrent(bool isCurrent) {
    if (auto* mark = currentMark.get()) mark->SetActive(isCurrent);
    engine::SetText(enterText, StringLookup::Lookup(isCurrent ? "MapPopup_YouAreHere" : "MapPopup_Enter"));
}

// ---- the map ----

void MapPopup::Awake() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
}

// The first opening plays the tutorial step and stores 1 under the key, so later openings skip it.
void MapPopup::ShowPopup() {
    if (engine::PlayerPrefs::GetInt(kFirstOpeningKey) != 1) {
        TutorialManager::PlayTutorialStep(kTutorialStep);
        engine::PlayerPrefs::SetInt(kFirstOpeningKey, 1);
    }
    engine::SetText(title, StringLookup::Lookup("MapPopup_Title"));
    for (std::size_t i = 0; i < buildingMap.size(); ++i) {
        BuildingMap* building = buildingMap[i].get();
        if (building == nullptr) continue;
        building->RefreshUI();
        building->SetBuildingTitleTextValue();
        building->SetCostOfBuilding();
        // Floors are chosen by the place in the list, while the other calls use the building's own
        // index. The list must therefore stay in building order.
        building->SetNumberOfFloorsAndCashPerSecondTextValue(static_cast<int>(i));
    }
    MarkCurrentBuilding();
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void MapPopup::HidePopup() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
    if (auto* sound = clickSound.get()) sound->PlaySound();
}

// A map without a FadeGroup reports itself as not open.
bool MapPopup::GetStatus() const {
    const auto* group = object().GetComponent<engine::FadeGroup>();
    return group != nullptr && group->fullyOpen();
}

// Takes a building number from 1, so the record is asked about index - 1. Choosing the building
// already on screen closes the map without a question; another one must be owned and no question
// may be pending.
void MapPopup::TurnNewBuilding(int index) {
    indexToChangeBuilding = index;
    if (BuildingSwitch* main = screen(); main != nullptr && index == main->currentBuilding()) {
        HidePopup();
        BlockyImage();
        return;
    }
    PlayerManager* record = PlayerManager::instance();
    ConfirmationPopup* question = confirmationPopup.get();
    if (record == nullptr || question == nullptr || !ValidPosition(*record, index - 1)) return;
    if (!record->HasBoughtBuildingMap(index - 1)) return;
    if (question->isAsking()) return;
    const engine::Ref<MapPopup> self(this);
    ConfirmationPopup::afterConfirmationDelegate = [self] {
        if (auto* map = self.get()) map->DelegateAfterConfirmation_ChangeBuilding();
    };
    StartRoutine(question->CallConfirmationPanel("ConfirmationPanel_ChangeBuilding", ConfirmationPopup::kSmallPanel, 0));
}

// The turn is requested first because BlockyImage asks the main screen for its current building.
void MapPopup::DelegateAfterConfirmation_ChangeBuilding() {
    if (BuildingSwitch* main = screen()) main->TurnToBuilding(indexToChangeBuilding);
    HidePopup();
    BlockyImage();
}

// Passes false as well as true, so the cover is also removed: building 2 gives false, building 3
// gives true.
void MapPopup::BlockyImage() {
    if (BuildingSwitch* main = screen()) main->BlockImageTurn(main->currentBuilding() > kLastPlayableBuilding);
}

void MapPopup::MarkCurrentBuilding() {
    const BuildingSwitch* main = screen();
    // Without a main screen, building 1 counts as the current one.
    const int current = main != nullptr ? main->currentBuilding() : 1;
    for (const auto& entry : buildingMap) {
        if (BuildingMap* building = entry.get()) building->MarkCurrent(building->index + 1 == current);
    }
}
