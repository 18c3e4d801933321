// What popups, and the floor rows above them, ask of the main-scene controller: small
// interfaces the controller implements and the scene builder hands over. A popup that was
// handed none does without (no refresh, no picture), so it also works alone in a test.
#pragma once

#include <string>

// One main-screen refresh in the next frame; cheap, any number of times a frame.
class RefreshRequest {
public:
    virtual ~RefreshRequest() = default;
    virtual void OnUpdateUI() = 0;
};

// Redraws the row of one floor at once, so that a popup's upgrade shows on the row behind
// it in the same frame. A floor without a row on screen is ignored.
class FloorRowRedraw {
public:
    virtual ~FloorRowRedraw() = default;
    virtual void RedrawFloorRow(int floorIndex) = 0;
};

// The floor list's rows as the managers popup needs them.
class FloorRows {
public:
    virtual ~FloorRows() = default;
    // The floor has a floor row (it is open), not a buy row.
    virtual bool IsFloorRow(int floorIndex) const = 0;
    // Shows the floor's manager picture on its floor row; nothing when it has none.
    virtual void SetVisibleManagerIcon(int floorIndex) = 0;
};

// The picture of a floor's kind by the floor's index over all buildings; empty when there
// is none.
class FloorPictures {
public:
    virtual ~FloorPictures() = default;
    virtual const std::string& FloorSymbol(int floorIndex) const = 0;
};

// The rewarded advert that doubles the offline earnings.
class OfflineEarningAdvert {
public:
    virtual ~OfflineEarningAdvert() = default;
    virtual void OnADSDoubleOfflineEarningButtonPressed() = 0;
};

// The floor list of the building on show, made again from the player record (a contract).
class FloorList {
public:
    virtual ~FloorList() = default;
    virtual void DestroySlotPanels() = 0;
    virtual void CreateSlotPanels() = 0;
    // The list at its bottom end, the street level.
    virtual void ScrollFloorListToBottom() = 0;
};

// The building on screen, as the buildings map and the building arrows move between the
// ten buildings.
class BuildingSwitch {
public:
    virtual ~BuildingSwitch() = default;
    // The building on screen, 1 to lastBuilding().
    virtual int currentBuilding() const = 0;
    virtual int lastBuilding() const = 0;
    // Shows that building's rows and pictures, hides the others and makes it the current
    // one; a number outside 1 to lastBuilding() changes nothing.
    virtual void TurnToBuilding(int building) = 0;
    // The blocking image over the floor list, shown or hidden.
    virtual void BlockImageTurn(bool value) = 0;
    // The level the floor's row shows; -1 while the floor has no floor row.
    virtual int FloorRowLevel(int floorIndex) const = 0;
};
