// One item of the floor upgrade popup's unlock list: an interior piece with its unlock
// level or price (locked face) or its name and profit multiplier (bought face), and the
// button that buys it.
#pragma once

#include <string>

#include "platform/animator.h"
#include "platform/ref.h"
#include "platform/ui.h"

class Slot;
class InteriorPiece;
class PlayerManager;

class ItemOfListElementsToUnlock : public engine::Component {
public:
    // ---- scene fields ----
    engine::Ref<engine::Animator> anim;  // triggers "PlayAvailableAnim" / "StopAvailableAnim"
    engine::Ref<engine::FadeGroup> lockedPanel, availablePanel;
    std::string lockedPanelSprite, availablePanelSprite;  // the item's own image per face
    engine::Ref<engine::Label> lockedPanel_LevelText, lockedPanel_ToUnlockText;
    engine::Ref<engine::Label> availablePanel_NameText;
    engine::Ref<engine::Image> availablePanel_IconOfProfit;
    engine::Ref<engine::Label> availablePanel_ValueText;
    engine::Ref<engine::Button> mainButton;
    // The locked face also shows the piece as a silhouette, its name and the multiplier it
    // will release, so the player sees what the price buys.
    engine::Ref<engine::Image> lockedPanel_Icon;
    engine::Ref<engine::Label> lockedPanel_NameText, lockedPanel_ValueText;

    // ---- what the item stands for ----
    Slot* slot = nullptr;  // floors live in the player record
    const PlayerManager* record = nullptr;  // its cash decides; handed over by the popup
    engine::Ref<InteriorPiece> interiorElement;
    int index = 0;

    // Remembers the floor, the piece and its position, attaches the purchase to the button
    // and shows the face that fits the piece's status.
    void Initialize(Slot& slot, InteriorPiece& interiorElement, int index);
    // Follows the floor's level and the cash: a reached piece shows its price and can be
    // bought when the cash covers it. A bought piece or one below its level stays as it is.
    void UpdateStatusOfButton(int level);

private:
    void OnMainButtonPressed();
    void ShowLockedFace();
    void ShowBoughtFace();
    void SetClickable(bool clickable, const char* trigger);
};
