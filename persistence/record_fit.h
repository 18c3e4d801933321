// A loaded player record made fit for the catalogue in play: every list as long as the
// catalogue's, and every value inside the rules the game relies on. Applied after decoding,
// before anything reads the record.
#pragma once

#include <string>
#include <vector>

class GameData;
class PlayerManager;

namespace save {

struct RecordFit {
    // Each change made, "field had -> now" (a list's length, a value repaired to the nearest
    // sound one), in the record's order.
    std::vector<std::string> repairs;
    // Why the record cannot be used at all (cash or gold not a number, or infinite): the file
    // is then treated as damaged. Empty when the record can be used.
    std::string beyondRepair;
    bool usable() const { return beyondRepair.empty(); }
};

// Fits `record` to `catalogue`:
// - `slots`, `slotsCounter` and `buyButtonParamsToUnlock` hold one entry per catalogue floor,
//   each floor's `hasUnlockedElemenet` one flag per interior piece and `hasRechedMilestone`
//   one per milestone; the per-record lists (managers, upgrades, buildings) one entry per
//   catalogue record. Missing entries are what a new record holds; extra ones are dropped.
// - A floor's type is its index and its building the catalogue's; its level is 1 to
//   `maxLevel`; its manager type, bulk option and the booster type are values of their
//   lists; its multipliers are finite and above zero, the booster's 1 or 2, the milestone's
//   1 or one of its milestones', and together they keep its profit finite; a pending
//   purchase of levels names levels the floor can still take, at a finite price.
// - Time away, experience and the discount are finite and in range.
RecordFit FitToCatalogue(PlayerManager& record, const GameData& catalogue);

}  // namespace save
