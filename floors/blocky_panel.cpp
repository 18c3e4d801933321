// The blocking image's label, written once before its first frame.
#include "floors/blocky_panel.h"

#include "economy/string_lookup.h"

void BlockyPanel::Start() {
    if (auto* l = blockyPanel_Text.get()) l->SetText(StringLookup::Lookup("BlockyPanelText"));
}
