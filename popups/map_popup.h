// The buildings map: all ten buildings, each owned or for sale, with its floors built and
// what its managed floors earn per minute. A building is bought here, and the player moves
// to an owned one, both after a question.
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/ui.h"

class BuildingSwitch;
class ConfirmationPopup;
class FloorRows;
class OpenCloseAudioSource;

// One building on the map: its owned face (name, floors, income, enter button) or its face
// for sale (name, price, buy button); exactly one of the two is shown.
class BuildingMap : public engine::Component {
public:
    // Buildings past this one do not open yet: the map does not sell them.
    static constexpr int kLastBuildingOnSale = 2;

    // ---- set by the layout ----
    int index = 0;        // the building's position, 0 to 9 (its number minus one)
    std::string nameTag;  // the key of its name
    engine::Ref<engine::Label> buildingAvailableTitle, buildingDisableTitle;
    engine::Ref<engine::Label> buildingNumberOfAvailableFloors;
    engine::Ref<engine::Label> buildingCashPerSeconds;  // per minute, despite its name
    engine::Ref<engine::Label> buildingCostText;  // the price, or "opens soon" for one not on sale
    engine::Ref<engine::FadeGroup> activeInfoPanel, toBuyInfoPanel;
    engine::Ref<engine::Image> buildingImage;  // shows one of the two pictures below
    std::string disableBuilding, availableBuilding;
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Label> buyText;
    std::string disableBuyButton, availableBuyButton;
    // The frame around the building on screen, and the enter button's caption, which reads
    // "you are here" on it.
    engine::Ref<engine::Object> currentMark;
    engine::Ref<engine::Label> enterText;
    // ---- handed over by the map ----
    engine::Ref<ConfirmationPopup> confirmationPopup;
    const FloorRows* floorRows = nullptr;  // none in a bare popup: the floors' own flags count

    // Whether the map sells this building: not owned yet, and one that opens.
    bool onSale() const;
    // The face that fits the ownership, with its picture and the buy button's look.
    void RefreshUI();
    // The buy button's look: available when `isActive`, else disabled with the cash
    // still missing on it.
    void RefreshBuyButton(bool isActive);
    void SetBuildingTitleTextValue();
    void SetCostOfBuilding();
    // Floors built out of ten, and the income per minute of the floors with a manager.
    void SetNumberOfFloorsAndCashPerSecondTextValue(int index);
    // Asks whether to buy, when the cash covers the price; nothing otherwise.
    void OnBuyButton_Pressed();
    // Run on "yes": the cash may have fallen meanwhile, so the purchase checks it again.
    void DelegateAfterConfirmation_BuyNewBuilding();
    // Marks the building as the one on screen, or as another one.
    void MarkCurrent(bool isCurrent);
};

class MapPopup : public engine::Component {
public:
    static constexpr const char* kFirstOpeningKey = "MapPopup";
    static constexpr int kTutorialStep = 5;
    // From building 3 on, a building on screen is covered.
    static constexpr int kLastPlayableBuilding = BuildingMap::kLastBuildingOnSale;

    // ---- wired by the layout and the scene ----
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Animator> animator;  // "Show", "Hide"
    std::vector<engine::Ref<BuildingMap>> buildingMap;  // building order: position 0 is building 1
    engine::Ref<ConfirmationPopup> confirmationPopup;
    engine::Ref<OpenCloseAudioSource> clickSound;
    // The main screen (none in a bare popup), answering while its owner lives.
    BuildingSwitch* buildings = nullptr;
    engine::Ref<engine::Component> buildingsOwner;

    // ---- state ----
    int indexToChangeBuilding = 1;  // the building number last asked for

    void Awake() override;

    void ShowPopup();
    void HidePopup();
    // Fully open: interactable, blocking input and at full strength.
    bool GetStatus() const;
    // The enter button of building `index` (1 to 10).
    void TurnNewBuilding(int index);
    void DelegateAfterConfirmation_ChangeBuilding();
    // Covers the floor list when the building on screen is past the playable ones.
    void BlockyImage();

private:
    BuildingSwitch* screen() const { return buildingsOwner ? buildings : nullptr; }
    void MarkCurrentBuilding();
};
