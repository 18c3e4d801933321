// Making a floor row's interior: each piece's price, status and first look.
#include "floors/interior_panel.h"

#include <string>

#include "economy/catalogue.h"
#include "economy/slot.h"
#include "floors/interior_element.h"
#include "floors/interior_element_ui.h"
#include "platform/log.h"

// Prepares the pieces of a freshly made interior for one floor and hands them out by index.
// Initialize first ties each marker to the floor, then settles the piece as having no milestone,
// bought, or still for sale, and sets its look to match. The position in the list is the milestone
// index throughout, so reordering the pieces would change what each one unlocks.
InteriorPiece* InteriorPanel::pieceAt(std::size_t index) const {
    return index < interiorObjects.size() ? interiorObjects[index].get() : nullptr;
}

void InteriorPanel::Initialize(Slot& slot) {
    const std::size_t milestones = slot.data().milestoneMultipliers.size();
    for (std::size_t i = 0; i < interiorObjects.size(); ++i) {
        InteriorElement* element = interiorObjects[i].get();
        // An empty entry is skipped but keeps its number, so the pieces after it still match their
        // milestones.
        if (element == nullptr) continue;
        const int index = static_cast<int>(i);
        InteriorElementUI* marker = element->interiorElementUI.get();
        if (marker != nullptr) {
            marker->slot = &slot;
            marker->index = index;
        }
        if (i >= milestones) {
            // Piece i looks up milestone i: a piece without one can never be offered.
            engine::Log::Error("Interior of " + slot.name() + ": piece " + std::to_string(i) + " (" +
                               element->nameKey() + ") has no milestone; the floor has " +
                               std::to_string(milestones));
            element->status = InteriorElementStatus::NOT_AVAILABLE;
            element->TurnOffElement();
            if (marker != nullptr) marker->TurnOffUiElements();
            continue;
        }
        // Stored once here; the marker shows this number and Buy deducts it, so the two agree even
        // if the floor's multipliers change later.
        element->price = InteriorElement::PriceFor(slot, index);
        // The floor's record restores earlier purchases, and a piece already marked BOUGHT stays
        // so.
        if (slot.GetInformationsAboutObjectToUnlock(index)) element->status = InteriorElementStatus::BOUGHT;
        if (element->status == InteriorElementStatus::BOUGHT) {
            element->TurnOnElement();
            if (marker != nullptr) marker->TurnOffUiElements();
            continue;
        }
        // Reaching the level exactly counts: for a target of 25, level 24 gives NOT_AVAILABLE and
        // 25 gives AVAILABLE. Cash plays no part here; the marker's Update adds that test.
        element->status = slot.level < slot.GetMilestoneLevelTarget(index) ? InteriorElementStatus::NOT_AVAILABLE
                                                                           : InteriorElementStatus::AVAILABLE;
        if (marker != nullptr) marker->TurnOnUiElements(element->status == InteriorElementStatus::AVAILABLE);
        element->TurnOffElement();
    }
}
