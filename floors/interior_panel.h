// A floor's interior as drawn on its row: the pieces in milestone order. Piece i gates
// milestone i of the floor; until it is bought that milestone's multiplier does not count.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "popups/interior_piece.h"

class Slot;
class InteriorElement;

// An interior template: makes one interior (an object carrying an InteriorPanel) under
// `parent` and returns that object.
using InteriorTemplateBuilder = std::function<engine::Object*(engine::Object* parent)>;

class InteriorPanel : public engine::Component, public InteriorPieces {
public:
    // The pieces, in milestone order.
    std::vector<engine::Ref<InteriorElement>> interiorObjects;

    std::size_t pieceCount() const override { return interiorObjects.size(); }
    InteriorPiece* pieceAt(std::size_t index) const override;

    // Works out every piece's price and status for this floor and gives each its first
    // look: bought pieces in full, the others as silhouettes with their marker on.
    void Initialize(Slot& slot);
};
