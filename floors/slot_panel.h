// The row of an unlocked floor in the floor list: it draws the floor's state (level,
// milestone bar, cycle bar and time, profit, upgrade cost or level, units produced,
// manager, booster badge, hints) and carries the tap on the floor's icon and the upgrade
// button.
#pragma once

#include <vector>

#include "floors/interior_panel.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class Slot;
class PlayerManager;
class UpgradeEachFloorPopup;
class BigUpgradeFloorsForAnimationPopup;
class BulkOption;
class RowSprites;
class RefreshRequest;

class SlotPanel : public engine::Component {
public:
    // ---- widgets, wired by the row's builder ----
    engine::Ref<engine::Button> iconImage;                // tap: start or speed up production
    std::vector<InteriorTemplateBuilder> interiors;       // one per floor position, or one per floor
    engine::Ref<engine::Image> floorImage;                // tinted with the floor's colour
    engine::Ref<engine::Image> levelFill;                 // progress towards the next milestone
    engine::Ref<engine::Label> levelText;
    engine::Ref<engine::Image> progressBarFill;           // progress of the running cycle
    engine::Ref<engine::Label> nameText;
    engine::Ref<engine::Label> profitText;
    engine::Ref<engine::Button> upgreadeButton;
    engine::Ref<engine::Label> upgreadeCostText;          // cost of the next upgrade, or the level
    engine::Ref<engine::ParticleEffect> upgradeEffect;
    engine::Ref<engine::Label> timeText;
    engine::Ref<engine::Label> counter;
    engine::Ref<engine::FadeGroup> adBoosterImage;        // double-profit badge
    engine::Ref<engine::FadeGroup> tapToSpeedUpText;      // holds a label
    engine::Ref<engine::Image> tapToSpeedUpDialog;        // speech bubble while a manager works
    engine::Ref<engine::Animator> tapToGainMoney;         // bool "isShowing"
    engine::Ref<engine::ParticleEffect> speedUpEffect;    // its object also carries an AudioSource
    // The payout that floats up from the floor when a unit is paid: a tag that fades, its
    // text, and the coin sound of a floor the player taps (a managed floor earns quietly).
    engine::Ref<engine::FadeGroup> payoutTag;
    engine::Ref<engine::Label> payoutText;
    engine::Ref<engine::AudioSource> coinSound;
    engine::Ref<engine::AudioSource> openSound;  // the floor has just opened
    engine::Ref<engine::Image> managerIcon;
    engine::Ref<engine::FadeGroup> upgradeArrow;          // lit when something here is affordable

    // ---- state ----
    Slot* slot = nullptr;                                 // belongs to the player record
    engine::Ref<engine::Object> slotImageBackgroundGO;    // carries the row background's Image
    int numberOfBuilding = 1;
    int slotLevel = 0;                                    // the level drawn last
    engine::Ref<InteriorPanel> interior;                  // the copy made for this row (a child)
    engine::Ref<UpgradeEachFloorPopup> upgradeEachFloorPopup;

    // ---- handed over by the scene builder that makes the row ----
    PlayerManager* record = nullptr;             // the run's player record (taken when binding if unset)
    const BulkOption* bulkOption = nullptr;      // the SIMPLE system's global option
    const RowSprites* rowSprites = nullptr;      // the building's row background
    RefreshRequest* refresh = nullptr;           // a main-screen refresh
    engine::Ref<BigUpgradeFloorsForAnimationPopup> revealPopup;  // passed on to the pieces
    engine::ScopedConnection languageChange;     // RefreshLanguage on a new language

    // Binds the row to a floor, makes its interior and draws it once. A row whose interior
    // list is empty logs "Interiors is equal null" and stays unbound; bound() tells.
    void Initialize(Slot& floor);
    bool bound() const { return slot != nullptr; }

    // Redraws everything that follows the floor's state; cheap enough for every frame.
    void Refresh();
    // The upgrade button, its price and the arrow: the part of Refresh that follows the cash.
    void RefreshUpgradeButton();
    // The next Refresh takes the unit count as it finds it, without floating a payout up.
    void ForgetUnitsSeen() { unitsSeen_ = -1; }
    // The floor's name and the speed-up caption in the current language.
    void RefreshLanguage();
    // Shows the floor's manager picture.
    void SetVisibleManagerIcon();

    void SlotIsBoosting(bool status);
    void TapToGainMoney(bool status);
    void TapToSpeedUpDialogShow(bool status);
    void TapToSpeedUpShow(bool status);
    // Played by the floor when a tap lands while it produces.
    void TurnSpeedUpEffect();
    void TurnSpeedUpSound();
    // The floor has just opened: a burst of sparks and the opening sound.
    void Celebrate();

    // The upgrade button: opens the floor upgrade popup, or upgrades at once by the global
    // bulk option, as the popup's upgrade system says.
    void UpgradeButton_OnPressed();
    // The icon button.
    void IconButton_OnPressed();

private:
    int loggedTopLevel_ = -1;  // the top level already logged for this floor
    bool MakeInterior(Slot& floor);
    bool simpleUpgradeSystem() const;
    bool SomeInteriorElementAffordable(float cash) const;
    void RefreshProfitAndProgress();
    void RefreshProgress();  // the running cycle's bar and time
    bool managed() const;

    engine::Event::Handle iconHandler_ = 0;
    engine::Event::Handle upgradeHandler_ = 0;
    double speedUpHintSince_ = -1;  // when the "Tap to speed up!" hint first showed; -1: not yet
    bool speedUpHintDone_ = false;  // tapped once, or shown long enough
    int unitsSeen_ = -1;            // the floor's unit count at the last redraw; -1: none yet
    // What the row's texts and hint were last set from: a full refresh of a hundred rows
    // comes with every change of the cash, and most of what a row shows has not moved. A
    // text is made again only when its values change; a new language forgets them all.
    struct Shown {
        int level = -1;
        int units = -1;
        int upgradeLevel = -1;  // the advanced system's caption, or -1
        float upgradeCost = -1; // the simple system's price, or -1
        int profitMode = -1;    // which of the three forms, or -1
        float profit = 0, cycle = 0;
        int tapToGain = -1;     // the hint's last state, or -1
    };
    Shown shown_;
    float payoutAge_ = -1;          // seconds since the last payout started floating; -1: none
    float payoutRestY_ = 0;
    void OnUnitPaid();

public:
    void Update() override;
};
