// The floor upgrade popup: the bulk option of a floor (x1, x5, x10, MAX), what the upgrade
// brings and costs, the upgrade itself, and the list of the floor's interior pieces. In the
// SIMPLE system the popup stays closed and floor rows use its upgrade action directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"
#include "popups/upgrade_each_floor_button.h"

class Slot;
class InteriorPieces;
class ItemOfListElementsToUnlock;
class FloorRowRedraw;
class PlayerManager;

enum class TypeOfUpgradeSystem : std::int32_t { ADVANCED = 0, SIMPLE = 1 };

class UpgradeEachFloorPopup : public engine::Component {
public:
    // ---- scene fields ----
    TypeOfUpgradeSystem typeOfUpgradeSystem = TypeOfUpgradeSystem::ADVANCED;
    std::array<UpgradeEachFloor_Button, 4> buttons;
    engine::Ref<engine::Animator> anim;   // taken from the popup's object in Awake when unset
    Slot* slot = nullptr;                  // the floor worked on; floors live in the player record
    engine::Ref<engine::Button> bulkButton;
    engine::Ref<engine::Label> title, downPanelTitle, levelText, moneyText, profitText, costText;
    engine::Ref<engine::Label> levelValue, moneyValue, profitValue, costValue;
    engine::Ref<engine::Button> upgradeButton;  // its object carries the upgrade sound
    engine::Ref<engine::Label> upgradeButton_Text;
    engine::Ref<engine::ParticleEffect> upgreadeButtonParticleSystem;
    engine::Ref<engine::Object> scrollViewContent;
    // Makes one unlock-list item under `parent` and returns its object (which carries an
    // ItemOfListElementsToUnlock).
    std::function<engine::Object*(engine::Object* parent)> itemOfListElementsToUnlockTemplate;
    // The floor's own look at the head of the popup.
    engine::Ref<engine::Label> floorNameText;
    engine::Ref<engine::Image> floorIcon;
    // Handed over by the scene: redraws the floor's row after an upgrade.
    FloorRowRedraw* rowRedraw = nullptr;
    // The run's player record, handed over by the controller (taken at Show when unset).
    PlayerManager* record = nullptr;
    engine::ScopedConnection languageChange;  // RefreshLanguage on a new language; set by the scene

    // ---- state ----
    bool isVisible = false;
    std::vector<engine::Ref<ItemOfListElementsToUnlock>> itemsOfListElementsToUnlock;

    // ---- lifecycle ----
    void Awake() override;
    // Shows the popup's own bulk button in the SIMPLE system only.
    void Start() override;
    // "Func_ClearListOfObjectsToUnlock" (sent at the end of the hide animation) empties the
    // list; "PlayUpgreadeParticle" plays the effect.
    bool OnAnimationEvent(std::string_view name) override;

    // ---- operations ----
    // Opens the popup for a floor and the interior of its row (ADVANCED system). The first
    // opening ever also starts the tutorial's step 2.
    void Show(Slot& slot, InteriorPieces* interior);
    void SetSlot(Slot& slot) { this->slot = &slot; }
    // One of the four bulk tabs, 0 to 3; the floor remembers the choice.
    void PanelButton_OnPressed(int index);
    // Upgrades the floor by what was priced last: by the floor's option (ADVANCED) or the
    // global one (SIMPLE). Too little cash or no level left changes nothing.
    void UpgradeButton_OnPressed();
    void CloseButton_OnPressed();
    // Redraws the values, the upgrade button and the unlock list; the main-screen refresh
    // calls it while the popup is visible.
    void Refresh();
    // The captions in the current language, while the popup is visible.
    void RefreshLanguage();
    // Destroys every item of the unlock list and empties it.
    void Func_ClearListOfObjectsToUnlock();
    void PlayUpgreadeParticle();

    // The preference key of the first-opening hint.
    static constexpr const char* kTutorialKey = "TutorialUpgradeEachFloor";
    // How much faster a cycle gets over `levels` levels: the product rounded to two places
    // (halves to even) in its shortest form, "0.05", "0.5", "1".
    static std::string SpeedGainText(float speedPerLevel, int levels);

private:
    float Cash() const;
    void SetUpButton();
    void SetUpButtons(int index);
    // The captions, the floor's name and its icon: set as the popup opens and on a new
    // language, since nothing else changes them while it shows.
    void SetUpCaptions();
    // The values of the preview for a bulk option; the refresh sets them on every call.
    void SetUpTexts(int index);
    void PlayUpgradeSound();
    void RedrawRow();
};
