// One piece of a floor's interior. Its object carries the piece's Image; decorations are
// child objects, and one child carries the piece's marker (InteriorElementUI). The object's
// name is the localisation key of the piece's display name.
#pragma once

#include <string>

#include "floors/interior_panel.h"
#include "platform/component.h"
#include "platform/ref.h"

class Slot;
class InteriorElementUI;
class RefreshRequest;
class PlayerManager;
class BigUpgradeFloorsForAnimationPopup;

class InteriorElement : public InteriorPiece {
public:
    std::string symbol;              // picture for the reveal and the unlock list; empty = own sprite
    engine::Ref<InteriorElementUI> interiorElementUI;
    // Handed over by the row that made the piece: the refresh after a purchase and the
    // reveal popup (the scene's one when unset).
    RefreshRequest* refresh = nullptr;
    PlayerManager* record = nullptr;  // pays for the piece
    engine::Ref<BigUpgradeFloorsForAnimationPopup> revealPopup;

    // The key of the piece's display name.
    const std::string& nameKey() const override;
    // `symbol`, or the piece's own sprite when it has none.
    std::string symbolOrOwnSprite() const override;

    // Drawn as it is (opaque white tint), decorations shown.
    void TurnOnElement();
    // A black silhouette; decorations hidden, the marker's object left alone.
    void TurnOffElement();

    // Buys piece `index` of `slot`: shows the reveal, pays the price, records the piece on
    // the floor, lights it, lets the floor re-check its milestones and asks for a
    // main-screen refresh. Callers offer it only when the level is reached and the cash
    // covers the price; it does not check the cash again. The unlock list's item switches
    // its own faces after the call.
    void Buy(Slot& slot, int index) override;

    // The price of piece `index` for `slot` as it stands: the profit per cycle at twice the
    // milestone's level, with the floor's multipliers of this moment.
    static float PriceFor(const Slot& slot, int index);
    // The milestone piece `index` of the floor completes, in words: "Counter level 25: profit ×2".
    static std::string MilestoneSentence(const Slot& slot, int index, const std::string& nameKey);
};
