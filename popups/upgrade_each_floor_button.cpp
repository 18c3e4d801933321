// The bulk-option tab's two looks.
#include "popups/upgrade_each_floor_button.h"

#include "platform/object.h"

namespace {

// Changes the sprite on the Image that shares the button's object; without a button or an Image
// nothing happens. Both looks go through here and differ only in the sprite.
void ShowSprite(const engine::Ref<engine::Button>& button, const std::string& sprite) {
    auto* b = button.get();
    if (b == nullptr) return;
    if (auto* image = b->object().GetComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace

void UpgradeEachFloor_Button::SetAvailable() { ShowSprite(buttonGO, availableSprite); }
void UpgradeEachFloor_Button::SetDisable() { ShowSprite(buttonGO, disableSprite); }
