// The welcome-back popup's layout.
#include "platform/animator.h"
#include "popups/offline_earning.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

// Builds the popup's widgets top to bottom inside an 860 by 900 panel and hands the empty labels
// to the OfflineEarning component through its fields. Both buttons only forward their clicks to
// that component, so no earning is worked out here.
OfflineEarning* BuildOfflineEarningPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "OfflineEarningPopup", 860, 900);
    // The frame call returns the inner panel, so the component goes on its parent, the popup's
    // root.
    Object* popup = panel->parent();
    auto* offline = popup->AddComponent<OfflineEarning>();
    offline->titleText = MakeLabel(panel, "Title", "", 40, 20, 780, 110, 56, palette::kWhite, TextAlign::Center, true);
    MakeImage(panel, "Coin", "cash", 350, 140, 160, 160);
    offline->description_one = MakeLabel(panel, "YouEarn", "", 40, 310, 780, 66, 44, palette::kMuted);
    // The rows stack without gaps: 310 + 66 = 376 starts the amount, and 376 + 104 = 480 the line
    // under it.
    offline->descriptionMoneyText =
        MakeLabel(panel, "Amount", "", 40, 376, 780, 104, 76, palette::kInk, TextAlign::Center, true);
    offline->description_two = MakeLabel(panel, "Away", "", 60, 480, 740, 96, 38, palette::kMuted);
    // How long the player was away, how much of it counts, and how that grows.
    offline->absenceText = MakeLabel(panel, "Absence", "", 50, 584, 760, 124, 30, palette::kInk);
    Button* collect = MakeButton(panel, "Collect", "button_primary", 60, 720, 350, 130, "", 44);
    // Two 350-wide buttons with 40 between them leave 60 at either side: 60 + 350 + 40 + 350 + 60
    // = 860.
    Button* twice = MakeButton(panel, "DoubleUp", "button_gold", 450, 720, 350, 130, "", 44);
    offline->collectText_one = MakeLabel(&collect->object(), "Text", "", 0, 0, 350, 130, 44, palette::kWhite,
                                         TextAlign::Center, true);
    offline->collectText_two = MakeLabel(&twice->object(), "Text", "", 0, 0, 350, 130, 44, palette::kInk,
                                         TextAlign::Center, true);
    // The handlers capture the raw component pointer, so it must live as long as the buttons can
    // be clicked.
    collect->onClick += [offline] { offline->ExitButtonPressed(); };
    twice->onClick += [offline] { offline->ExitAndWatchADButtonPressed(); };
    return offline;
}

}  // namespace scenes
