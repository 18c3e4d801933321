// Layout of the doubled offline earnings popup. Like the welcome-back popup it doubles, its
// texts are fixed English texts.
#include "platform/animator.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

// Builds the frame first, hangs the popup component on the panel's parent, then wires in the
// animator, the offline popup it works with and the amount label. The amount alone starts empty;
// Collect calls Func_AddOfflineEarningValue on the component.
OfflineEarningDoubleAfterADSPopup* BuildOfflineEarningDoubleAfterADSPopup(Object* parent, OfflineEarning* offline) {
    Object* panel = MakePopupFrame(parent, "OfflineEarningDoubleAfterADSPopup", 860, 820);
    Object* popupObject = panel->parent();
    auto* popup = popupObject->AddComponent<OfflineEarningDoubleAfterADSPopup>();
    // Looked up, not added, so it relies on the frame having put an animator on this object.
    popup->anim = popupObject->GetComponent<Animator>();
    popup->offlineEarning = offline;
    MakeLabel(panel, "Title", "Doubled!", 40, 20, 780, 110, 56, palette::kWhite, TextAlign::Center, true);
    MakeImage(panel, "Coin", "icon_x2", 330, 170, 200, 200);
    MakeLabel(panel, "YouEarn", "You earn", 40, 390, 780, 70, 44, palette::kMuted);
    popup->priceText = MakeLabel(panel, "Amount", "", 40, 460, 780, 110, 76, palette::kInk, TextAlign::Center, true);
    // Centred in the 860 wide panel: 230 + 400 leaves 230 on the right.
    Button* collect = MakeButton(panel, "Collect", "button_primary", 230, 630, 400, 130, "Collect", 44);
    collect->onClick += [popup] { popup->Func_AddOfflineEarningValue(); };
    return popup;
}

}  // namespace scenes
