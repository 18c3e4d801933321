// A floor's interior as the floor upgrade popup's unlock list sees it: pieces in milestone
// order, each with its status, price, name and picture, and its purchase. The floor row's
// interior (floors/) implements both classes; the popup only holds what it is handed.
#pragma once

#include <cstddef>
#include <string>

#include "platform/component.h"

class Slot;

enum class InteriorElementStatus : int {
    NOT_AVAILABLE = 0,  // the floor's level is below the milestone's level
    AVAILABLE = 1,      // level reached, not bought
    BOUGHT = 2,
};

class InteriorPiece : public engine::Component {
public:
    InteriorElementStatus status = InteriorElementStatus::NOT_AVAILABLE;
    float price = 0;  // cash, worked out when the row is made

    // The key of the piece's display name.
    virtual const std::string& nameKey() const = 0;
    // The picture for the reveal and the unlock list.
    virtual std::string symbolOrOwnSprite() const = 0;
    // Buys piece `index` of `slot` (the caller has checked level and cash).
    virtual void Buy(Slot& slot, int index) = 0;

    // A milestone multiplier in its shortest decimal form and "x": 2 gives "2x", 1.5 "1.5x".
    static std::string MultiplierText(float multiplier);
};

// The pieces of one floor's interior, in milestone order.
class InteriorPieces {
public:
    virtual ~InteriorPieces() = default;
    virtual std::size_t pieceCount() const = 0;
    // Null for a piece that is gone.
    virtual InteriorPiece* pieceAt(std::size_t index) const = 0;
};
