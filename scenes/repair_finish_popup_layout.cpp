// The finish popup's layout: the price in gold and the back and finish buttons.
#include "popups/repair_finish_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

// Puts the component on the panel's parent and gives it the five labels, all empty until it fills
// them. Back only hides the popup, while the gold button passes the press to
// FinishButton_OnPressed, so what finishing does is decided there and not in the layout.
RepairFinishPopup* BuildRepairFinishPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "RepairFinishPopup", 860, 900);
    Object* popup = panel->parent();
    auto* finish = popup->AddComponent<RepairFinishPopup>();
    finish->title = MakeLabel(panel, "Title", "", 40, 20, 780, 110, 52, palette::kWhite, TextAlign::Center, true);
    MakeImage(panel, "Picture", "renovation_tools", 330, 160, 200, 200);
    MakeImage(panel, "GoldIcon", "gold", 250, 396, 120, 108);
    // Left aligned so the number starts beside the gold icon whatever its length; both are centred
    // on y 450 (396 + 54 and 390 + 60).
    finish->countText = MakeLabel(panel, "Count", "", 385, 390, 300, 120, 88, palette::kInk, TextAlign::Left, true);
    finish->goldCoinsText = MakeLabel(panel, "GoldCoins", "", 60, 520, 740, 70, 40, palette::kMuted);

    Button* back = MakeButton(panel, "Back", "button_secondary", 60, 700, 350, 130);
    finish->backButtonText =
        MakeLabel(&back->object(), "Text", "", 0, 0, 350, 130, 44, palette::kWhite, TextAlign::Center, true);
    back->onClick += [finish] { finish->HidePopup(); };
    Button* pay = MakeButton(panel, "Finish", "button_gold", 450, 700, 350, 130);
    // Kept by the component because the button itself is made without a caption.
    finish->finishButtonText =
        MakeLabel(&pay->object(), "Text", "", 0, 0, 350, 130, 44, palette::kInk, TextAlign::Center, true);
    pay->onClick += [finish] { finish->FinishButton_OnPressed(); };
    return finish;
}

}  // namespace scenes
