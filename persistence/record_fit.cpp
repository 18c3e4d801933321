// Fitting a loaded player record to the catalogue: list lengths, then each floor's values,
// then the record's own.
#include "persistence/record_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "platform/float_text.h"

namespace save {
namespace {

// The largest finite float. Checks are written as !(x <= kFloatMax) because every comparison with
// NaN is false, so one test catches both NaN and infinity.
constexpr float kFloatMax = 3.4028234663852886e38f;

std::string Text(float value) { return engine::FloatToText(value); }
std::string Text(std::int64_t value) { return std::to_string(value); }

// Works directly on the caller's record. Every change goes through Set or Fit, which note it
// first, so an empty repairs list means the record was left as it was.
class Fitter {
public:
    Fitter(PlayerManager& p, const GameData& c, RecordFit& fit) : p_(p), c_(c), fit_(fit) {}

    void Run() {
        // Both refusals come before any repair, so a refused record is returned unchanged.
        if (!std::isfinite(p_.cash)) return Refuse("cash is " + Text(p_.cash));
        if (!std::isfinite(p_.gold)) return Refuse("gold is " + Text(p_.gold));
        // Must precede the floor loop: FitFloor uses one index for both p_.slots and c_.slots,
        // which is valid once their lengths agree.
        FitLists();
        for (std::size_t i = 0; i < p_.slots.size(); ++i) FitFloor(i);
        FitRecord();
    }

private:
    void Refuse(std::string why) { fit_.beyondRepair = std::move(why); }
    void Note(const std::string& what, const std::string& had, const std::string& now) {
        fit_.repairs.push_back(what + " " + had + " -> " + now);
    }
    // Notes the old value before overwriting it. Enumerations and integers are both printed as
    // numbers, so level 0 on floor 3 reads "slots[3].level 0 -> 1".
    template <class T>
    void Set(const std::string& what, T& field, T value) {
        if constexpr (std::is_floating_point_v<T>) {
            Note(what, Text(field), Text(value));
        } else {
            Note(what, Text(static_cast<std::int64_t>(field)), Text(static_cast<std::int64_t>(value)));
        }
        field = value;
    }

    // A list made exactly `size` long, new entries from `make(i)`.
    template <class List, class Make>
    void Fit(const std::string& what, List& list, std::size_t size, Make make) {
        if (list.size() == size) return;
        Note(what, std::to_string(list.size()) + " entries", std::to_string(size));
        // Extra entries are cut from the end, so those kept stay at their index.
        if (list.size() > size) {
            list.resize(size);
            return;
        }
        list.reserve(size);
        // Existing entries stay and only the tail is made: with 7 saved and 9 wanted, make(7) and
        // make(8) run. The index lets a new entry copy its catalogue counterpart.
        for (std::size_t i = list.size(); i < size; ++i) list.push_back(make(i));
    }

    void FitLists() {
        const std::size_t floors = c_.slots.size();
        // A floor added here gets its type alone; the floor loop in Run then checks its other
        // values like those of a loaded floor.
        Fit("slots", p_.slots, floors, [&](std::size_t i) { return Slot(c_.slots[i].type); });
        Fit("slotsCounter", p_.slotsCounter, floors, [](std::size_t) { return std::int32_t{0}; });
        Fit("buyButtonParamsToUnlock", p_.buyButtonParamsToUnlock, floors,
            [](std::size_t) { return BuyButtonParamsToUnlock{}; });
        Fit("managerIsBought", p_.managerIsBought, c_.managers.size(), [](std::size_t) { return false; });
        Fit("managersCost", p_.managersCost, c_.managers.size(), [&](std::size_t i) { return c_.managers[i].cost; });
        Fit("upgreadeIsBought", p_.upgreadeIsBought, c_.upgreades.size(), [](std::size_t) { return false; });
        Fit("upgreadesCost", p_.upgreadesCost, c_.upgreades.size(),
            [&](std::size_t i) { return c_.upgreades[i].cost; });
        // A missing building starts as bought when the catalogue marks it active, unlike managers
        // and upgrades, which start as not bought.
        Fit("buildingMapIsBought", p_.buildingMapIsBought, c_.buildingMapData.size(),
            [&](std::size_t i) { return c_.buildingMapData[i].isActive; });
        Fit("buildingMapCost", p_.buildingMapCost, c_.buildingMapData.size(),
            [&](std::size_t i) { return c_.buildingMapData[i].cost; });
    }

    void FitFloor(std::size_t i) {
        Slot& s = p_.slots[i];
        const SlotData& record = c_.slots[i];
        const std::string at = "slots[" + std::to_string(i) + "].";
        if (s.type != record.type) Set(at + "type", s.type, record.type);
        if (s.numberOfBuilding != record.numberOfBuilding) {
            Set(at + "numberOfBuilding", s.numberOfBuilding, record.numberOfBuilding);
        }
        const auto pieces = static_cast<std::size_t>(record.numberOfInteriorElements());
        // Both flag lists are sized before FitMultipliers runs, because it reads
        // hasRechedMilestone for every catalogue milestone.
        Fit(at + "hasUnlockedElemenet", s.hasUnlockedElemenet, pieces, [](std::size_t) { return false; });
        Fit(at + "hasRechedMilestone", s.hasRechedMilestone, record.milestoneMultipliers.size(),
            [](std::size_t) { return false; });
        // Settled before the profit and pending purchase checks, which calculate with the level.
        // With maxLevel 100, level 0 becomes 1 and 250 becomes 100.
        if (s.level < 1 || s.level > record.maxLevel) {
            Set(at + "level", s.level, std::clamp(s.level, 1, record.maxLevel));
        }
        // Compared as an integer because decoding casts whatever number the file holds, so the
        // value may match no enumerator.
        const auto manager = static_cast<std::int32_t>(s.managerType);
        if (manager < 0 || manager > static_cast<std::int32_t>(Slot::ManagerType::ReduceCost)) {
            Set(at + "managerType", s.managerType, Slot::ManagerType::None);
        }
        if (s.bulkLevelUpIndex < 0 || s.bulkLevelUpIndex >= Constant::NUMBER_BULK_UPGREADE_OPTIONS) {
            Set(at + "bulkLevelUpIndex", s.bulkLevelUpIndex,
                std::clamp(s.bulkLevelUpIndex, 0, Constant::NUMBER_BULK_UPGREADE_OPTIONS - 1));
        }
        // Zero, negative, NaN and infinite values all fail this test and take the catalogue's
        // value.
        if (!(s.valueOfSpeedUp > 0 && s.valueOfSpeedUp <= kFloatMax)) {
            Set(at + "valueOfSpeedUp", s.valueOfSpeedUp, record.valueOfSpeedUp);
        }
        if (!(s.costReductionMultiplier >= 0 && s.costReductionMultiplier <= 1)) {
            // std::clamp would pass NaN through, so NaN is turned into 0 separately. Otherwise 1.4
            // becomes 1 and -0.2 becomes 0.
            Set(at + "costReductionMultiplier", s.costReductionMultiplier,
                std::isnan(s.costReductionMultiplier) ? 0.0f : std::clamp(s.costReductionMultiplier, 0.0f, 1.0f));
        }
        FitMultipliers(s, record, at);
        // A purchase buys what was priced last: levels priced (none at the top level) must
        // still fit under the top, at a real price.
        const int levels = s.numberOfLevelToUpgreadeBy;
        // With maxLevel 100 and level 95, 5 pending levels fit and 6 do not.
        const bool levelsFit = levels <= record.maxLevel - s.level;
        const bool priceReal = s.costToUpgreadeByXLevels >= 0 && s.costToUpgreadeByXLevels <= kFloatMax;
        // Zero or negative counts are left alone. Otherwise count and price are reset to -1
        // together, so neither is left describing a purchase the other does not.
        if (levels > 0 && !(levelsFit && priceReal)) {
            Set(at + "numberOfLevelToUpgreadeBy", s.numberOfLevelToUpgreadeBy, -1);
            Set(at + "costToUpgreadeByXLevels", s.costToUpgreadeByXLevels, -1.0f);
        }
    }

    void FitMultipliers(Slot& s, const SlotData& record, const std::string& at) {
        const float booster = p_.isBooster ? 2.0f : 1.0f;
        // isBooster only picks the replacement; a stored 1 or 2 stays.
        if (s.adBoosterMultiplier != 1 && s.adBoosterMultiplier != 2) {
            Set(at + "adBoosterMultiplier", s.adBoosterMultiplier, booster);
        }
        // The milestone multiplier is the last reached milestone's (they replace each other).
        bool known = s.milestoneProfitMultiplier == 1;
        // Later reached milestones overwrite earlier ones. With multipliers 2, 3 and 5, the first
        // two reached and a stored 7, no milestone matches and the value becomes 3.
        float reached = 1;
        for (std::size_t j = 0; j < record.milestoneMultipliers.size(); ++j) {
            known |= s.milestoneProfitMultiplier == record.milestoneMultipliers[j].multiplier;
            if (s.hasRechedMilestone[j]) reached = record.milestoneMultipliers[j].multiplier;
        }
        if (!known) Set(at + "milestoneProfitMultiplier", s.milestoneProfitMultiplier, reached);
        // The pointers let one loop repair both fields in place under their own names.
        for (auto [name, field] : {std::pair{"upgradeProfitMultiplier", &s.upgradeProfitMultiplier},
                                   std::pair{"contractProfitMultiplier", &s.contractProfitMultiplier}}) {
            if (!(*field > 0 && *field <= kFloatMax)) Set(at + name, *field, 1.0f);
        }
        // Together they must leave the floor's profit finite, booster included: an infinite
        // payout would make the cash infinite.
        const double now = static_cast<double>(record.initialProfit) * s.level * s.milestoneProfitMultiplier *
                           s.upgradeProfitMultiplier * s.contractProfitMultiplier * 2;
        // The product is taken in double so that it can exceed the float range without
        // overflowing. Profit 1000 at level 100, with multipliers 10, 1e20 and 1e15 and the
        // doubling, gives 2e41, above about 3.4e38, so the upgrade and contract multipliers return
        // to 1. The milestone's stays, being tied to the catalogue.
        if (!(now <= kFloatMax)) {
            Set(at + "upgradeProfitMultiplier", s.upgradeProfitMultiplier, 1.0f);
            Set(at + "contractProfitMultiplier", s.contractProfitMultiplier, 1.0f);
        }
    }

    void FitRecord() {
        // As with managerType, the decoded number may lie outside the enumeration, so it is
        // compared as an integer.
        const auto booster = static_cast<std::int32_t>(p_.boosterType);
        if (booster < 0 || booster > static_cast<std::int32_t>(BoosterType::none)) {
            Set("boosterType", p_.boosterType, BoosterType::none);
        }
        if (!(p_.maxTimeOfflineEarning >= 0 && p_.maxTimeOfflineEarning <= kFloatMax)) {
            Set("maxTimeOfflineEarning", p_.maxTimeOfflineEarning, 3600.0f);
        }
        // Only NaN and the infinities are replaced here; any finite value stays, negative ones
        // included.
        if (!std::isfinite(p_.XP)) Set("XP", p_.XP, 0.0f);
        if (!std::isfinite(p_.contractPrice)) Set("contractPrice", p_.contractPrice, 0.0f);
    }

    PlayerManager& p_;
    const GameData& c_;
    RecordFit& fit_;
};

}  // namespace

RecordFit FitToCatalogue(PlayerManager& record, const GameData& catalogue) {
    RecordFit fit;
    // The Fitter holds references to all three objects and lasts for this statement only, so `fit`
    // is complete when it is returned.
    Fitter(record, catalogue, fit).Run();
    return fit;
}

}  // namespace save
