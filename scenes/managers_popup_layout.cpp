// The managers popup's layout and its row template.
#include "popups/managers_popup.h"
#include "scenes/builders.h"
#include "scenes/list_popup_layout.h"

namespace scenes {

using namespace engine;

// Puts the popup component on the panel's parent, not the panel itself, and gives it a template
// that builds one row per call under the content passed in.
ManagersPopup* BuildManagersPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "ManagersPopup", 1000, 1640);
    auto* popup = panel->parent()->AddComponent<ManagersPopup>();
    LayOutListPopup(*popup, panel);
    popup->panelTemplate = [](Object* content) {
        auto* row = Object::Create("ManagerPanel", content)->AddComponent<ManagerPanel>();
        Object* picture = LayOutListPopupRow(*row, "manager_portrait");
        row->image = picture->GetComponent<Image>();
        return row;
    };
    // The template captures nothing, so it stays valid after this function returns.
    return popup;
}

}  // namespace scenes
