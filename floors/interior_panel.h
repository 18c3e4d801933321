// A floor's interior as drawn on its row: the pieces in milestone order. Piece i gates
// milestone i of the floor; until it is bought that milestone's multiplier does not count.
#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"

class Slot;
class InteriorElement;

enum class InteriorElementStatus : int {
    NOT_AVAILABLE = 0,  // the floor's level is below the milestone's level
    AVAILABLE = 1,      // level reached, not bought
    BOUGHT = 2,
};

// An interior template: makes one interior (an object carrying an InteriorPanel) under
// `parent` and returns that object.
using InteriorTemplateBuilder = std::function<engine::Object*(engine::Object* parent)>;

class InteriorPanel : public engine::Component {
public:
    // The pieces, in milestone order.
    std::vector<engine::Ref<InteriorElement>> interiorObjects;

    // Works out every piece's price and status for this floor and gives each its first
    // look: bought pieces in full, the others as silhouettes with their marker on.
    void Initialize(Slot& slot);
};
