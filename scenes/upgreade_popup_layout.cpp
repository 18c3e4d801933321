// The upgrades popup's layout and its row template.
#include "popups/upgreade_popup.h"
#include "scenes/builders.h"
#include "scenes/list_popup_layout.h"

namespace scenes {

using namespace engine;

// Puts the upgrades popup on the shared frame and leaves its arrangement to LayOutListPopup. Rows
// come from panelTemplate, which creates an UpgreadePanel under the content object passed in and
// lays it out.
UpgreadePopup* BuildUpgreadePopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "UpgreadePopup", 1000, 1640);
    auto* popup = panel->parent()->AddComponent<UpgreadePopup>();
    LayOutListPopup(*popup, panel);
    popup->panelTemplate = [](Object* content) {
        auto* row = Object::Create("UpgreadePanel", content)->AddComponent<UpgreadePanel>();
        LayOutListPopupRow(*row, "upgrade_profit");
        return row;
    };
    return popup;
}

}  // namespace scenes
