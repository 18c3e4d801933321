// Reading the catalogue from JSON, the rules that tie its lists together, and the two
// composed descriptions.
#include "economy/catalogue.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "economy/string_lookup.h"
#include "platform/file_io.h"
#include "platform/float_text.h"
#include "platform/json_text.h"

namespace {

using nlohmann::json;

// Reads fields of one record; the first problem found is kept and names the record.
class RecordReader {
public:
    // Holds the record and the error text by reference, so the reader must not outlive either;
    // ForEachRecord makes a fresh one for each element. The error text is shared by a whole parse,
    // which lets one failure silence the reads that follow it.
    RecordReader(const json& record, std::string where, std::string& error)
        : record_(record), where_(std::move(where)), error_(error) {}

    bool ok() const { return error_.empty(); }

    // Later problems are dropped, since they are often only a result of the first. For source
    // "c.json", a missing cost in the fourth manager reads "c.json: managers[3], field 'cost':
    // missing".
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) error_ = where_ + ", field '" + field + "': " + problem;
    }

    // Null means an earlier failure, a required field that is missing (recorded here) or an
    // optional one that is missing (no failure). In each case the typed readers return without
    // touching their output, so the struct's default stays. The pointer leads into the JSON
    // document and is good only while that lives.
    const json* Field(const char* field, bool required = true) {
        if (!ok()) return nullptr;
        auto it = record_.find(field);
        if (it == record_.end()) {
            if (required) Fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }

    // Reads any numeric member; the type of `out` decides the rules. A refused value leaves `out`
    // as it was.
    template <class T>
    void Number(const char* field, T& out, bool required = true) {
        const json* value = Field(field, required);
        if (!value) return;
        if (!value->is_number()) return Fail(field, "must be a number");
        if constexpr (std::is_integral_v<T>) {
            // The JSON library keeps 5.0 as a floating-point number, so an integer field accepts 5
            // but refuses 5.0.
            if (!value->is_number_integer()) return Fail(field, "must be a whole number");
            // Read in 64 bits first, so that a value too wide for the field is refused and not cut
            // down: 4294967297 would otherwise turn into 1.
            const auto wide = value->get<std::int64_t>();
            if (wide < INT32_MIN || wide > INT32_MAX) return Fail(field, "is out of range");
            out = static_cast<T>(wide);
        } else {
            const double wide = value->get<double>();
            // The bound lies just under the largest float, about 3.4028e38, so the cast below
            // cannot give infinity. The negated form refuses NaN as well, because every comparison
            // with NaN is false.
            if (!(wide >= -3.4e38 && wide <= 3.4e38)) return Fail(field, "is out of range");
            out = static_cast<T>(wide);
        }
    }

    void Bool(const char* field, bool& out, bool required = true) {
        const json* value = Field(field, required);
        if (!value) return;
        if (!value->is_boolean()) return Fail(field, "must be true or false");
        out = value->get<bool>();
    }

    void Text(const char* field, std::string& out, bool required = true) {
        const json* value = Field(field, required);
        if (!value) return;
        if (!value->is_string()) return Fail(field, "must be a text");
        out = value->get<std::string>();
    }

    // The name of a content file (a picture in content/art): a plain name inside the content
    // folder, never a path that could lead out of it.
    void FileName(const char* field, std::string& out) {
        Text(field, out);
        // After a failed read `out` holds no name from the file, so there is nothing to check.
        if (!ok()) return;
        if (const std::string why = NotAPlainName(out); !why.empty()) Fail(field, why);
    }

    // Gives the reason a name is refused, or an empty text when it is accepted. It is static so
    // that ReadInterior can apply the same rule to sprites nested inside a list, where FileName
    // cannot reach.
    static std::string NotAPlainName(const std::string& name) {
        if (name.empty()) return "must name a file";
        // These two hold no separator, so the loop below would let them through although they name
        // folders.
        if (name == "." || name == "..") return "must be a file name, not \"" + name + "\"";
        for (const char c : name) {
            if (c == '/' || c == '\\') return "must be a plain file name inside the content folder, not a path";
            // Where char is signed, the bytes of a UTF-8 letter are negative and would count as
            // below 0x20. The cast keeps names with accented letters acceptable.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "must not hold control characters";
        }
        return {};
    }

    // An enumeration written by name or by value.
    template <class E>
    void Enum(const char* field, E& out, const std::map<std::string, E>& names) {
        const json* value = Field(field);
        if (!value) return;
        if (value->is_string()) {
            auto it = names.find(value->get<std::string>());
            if (it == names.end()) return Fail(field, "unknown name \"" + value->get<std::string>() + "\"");
            out = it->second;
            return;
        }
        if (value->is_number_integer()) {
            const auto raw = value->get<std::int64_t>();
            // Searching the known values, rather than casting the number, keeps a value without a
            // name out of the enum. For manager types 0 and 1 pass, and 2 is reported as unknown.
            for (const auto& [name, e] : names) {
                if (static_cast<std::int64_t>(e) == raw) {
                    out = e;
                    return;
                }
            }
            return Fail(field, "unknown value " + std::to_string(raw));
        }
        Fail(field, "must be a name or a whole number");
    }

    void Color(const char* field, engine::Color& out) {
        const json* value = Field(field);
        if (!value) return;
        // The upper limit also protects the array of four channels filled below.
        if (!value->is_array() || value->size() < 3 || value->size() > 4)
            return Fail(field, "must be [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value->size(); ++i) {
            const json& c = (*value)[i];
            // The type test must come first: asking the JSON library for a double from a text
            // throws.
            if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
                return Fail(field, "channels must be numbers from 0 to 1");
            channels[i] = c.get<float>();
        }
        // Assigned only once all channels have passed, so a bad colour never leaves a half-written
        // one behind.
        out = {channels[0], channels[1], channels[2], channels[3]};
    }

private:
    const json& record_;
    std::string where_;
    std::string& error_;
};

// The table is built once, on the first call, from Slot::TypeName. Names accepted in the file
// therefore follow the enum without a second list to maintain.
const std::map<std::string, Slot::Type>& SlotTypeNames() {
    static const std::map<std::string, Slot::Type> names = [] {
        std::map<std::string, Slot::Type> m;
        for (int i = 0; i < Slot::kNumberOfTypes; ++i) {
            const auto type = static_cast<Slot::Type>(i);
            m.emplace(Slot::TypeName(type), type);
        }
        return m;
    }();
    return names;
}

const std::map<std::string, ManagerData::ManagerType> kManagerTypes{
    {"AutoSlot", ManagerData::ManagerType::AutoSlot},
    {"ReduceCost", ManagerData::ManagerType::ReduceCost},
};
// ForAllSlots can be read, but CheckUpgreadeKinds then refuses it. That way the reader of the
// message learns why, instead of seeing "unknown name".
const std::map<std::string, UpgreadeData::UpgreadeType> kUpgreadeTypes{
    {"OnlyThisSlot", UpgreadeData::UpgreadeType::OnlyThisSlot},
    {"ForAllSlots", UpgreadeData::UpgreadeType::ForAllSlots},
};

std::string Where(const std::string& source, const char* list, std::size_t index) {
    return source + ": " + list + "[" + std::to_string(index) + "]";
}

// Calls `read` for every element of the named top-level list.
template <class Read>
void ForEachRecord(const json& root, const char* list, const std::string& source,
                   std::string& error, Read read) {
    // Lets ParseCatalogue call this for one list after another without testing in between: once
    // one list fails, the rest are skipped.
    if (!error.empty()) return;
    auto it = root.find(list);
    if (it == root.end() || !it->is_array()) {
        error = source + ": list '" + list + "' is missing or not a list";
        return;
    }
    // The error is tested before each element, so reading stops at the first bad record. That
    // record may already be in the output list half filled, which is harmless because
    // ParseCatalogue then drops the whole catalogue.
    for (std::size_t i = 0; i < it->size() && error.empty(); ++i) {
        const json& record = (*it)[i];
        if (!record.is_object()) {
            error = Where(source, list, i) + ": must be an object";
            return;
        }
        RecordReader reader(record, Where(source, list, i), error);
        read(reader, record);
    }
}

// On a problem this returns what it has read so far; the caller must look at r.ok() before keeping
// the template.
std::shared_ptr<InteriorTemplate> ReadInterior(RecordReader& r, const json& record) {
    auto interior = std::make_shared<InteriorTemplate>();
    r.Text("name", interior->name);
    const json* elements = r.Field("interiorObjects");
    if (!elements) return interior;
    if (!elements->is_array()) {
        r.Fail("interiorObjects", "must be a list");
        return interior;
    }
    for (std::size_t i = 0; i < elements->size() && r.ok(); ++i) {
        const json& e = (*elements)[i];
        const std::string field = "interiorObjects[" + std::to_string(i) + "]";
        // Each contains() must stand before its []: on a const JSON object, [] with a key that is
        // absent is undefined behaviour.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty() ||
            !e.contains("sprite") || !e["sprite"].is_string()) {
            r.Fail(field, "needs a text 'name' and a text 'sprite'");
            break;
        }
        // Element fields are read by hand here, so the file name rule has to be applied by hand
        // too. An empty sprite is refused by it.
        if (const std::string why = RecordReader::NotAPlainName(e["sprite"].get<std::string>()); !why.empty()) {
            r.Fail(field + ".sprite", why);
            break;
        }
        interior->interiorObjects.push_back({e["name"].get<std::string>(), e["sprite"].get<std::string>()});
    }
    (void)record;
    return interior;
}

// Needs the interiors already read, since a floor refers to its template by name. After the first
// problem the remaining reads do nothing, so the fields can be listed without a test after each.
// Only types and basic ranges are checked here; CheckSlot holds the rules between values.
SlotData ReadSlot(RecordReader& r, const json& record,
                  const std::map<std::string, std::shared_ptr<const InteriorTemplate>>& interiors) {
    SlotData s;
    r.FileName("icon", s.icon);
    r.Color("floorColor", s.floorColor);
    r.Number("timerToUnlock", s.timerToUnlock);
    r.Number("numberOfBuilding", s.numberOfBuilding);
    r.Enum("type", s.type, SlotTypeNames());
    r.Bool("isUnlocked", s.isUnlocked);
    r.Number("valueOfSpeedUp", s.valueOfSpeedUp);
    r.Number("maxLevel", s.maxLevel);
    r.Number("initialCost", s.initialCost);
    r.Number("costMultiplier", s.costMultiplier);
    r.Number("initialTime", s.initialTime);
    // The one optional field: when it is left out, kDefaultTimeMultiplier stays in place.
    r.Number("timeMultiplier", s.timeMultiplier, /*required=*/false);
    r.Number("initialProfit", s.initialProfit);
    // The list itself is required but may be empty, provided that the interior has no elements
    // either (see CheckSlot).
    if (const json* milestones = r.Field("milestoneMultipliers")) {
        if (!milestones->is_array()) {
            r.Fail("milestoneMultipliers", "must be a list");
        } else {
            for (std::size_t i = 0; i < milestones->size() && r.ok(); ++i) {
                const json& m = (*milestones)[i];
                const std::string field = "milestoneMultipliers[" + std::to_string(i) + "]";
                if (!m.is_object() || !m.contains("level") || !m["level"].is_number_integer() ||
                    !m.contains("multiplier") || !m["multiplier"].is_number()) {
                    r.Fail(field, "needs a whole 'level' and a number 'multiplier'");
                    break;
                }
                // Checked in 64 bits before narrowing. Levels 0 and 1 get through at this point
                // and are refused by CheckSlot.
                const auto milestoneLevel = m["level"].get<std::int64_t>();
                if (milestoneLevel < 0 || milestoneLevel > INT32_MAX) {
                    r.Fail(field, "level is out of range");
                    break;
                }
                s.milestoneMultipliers.push_back(
                    {static_cast<std::int32_t>(milestoneLevel), m["multiplier"].get<float>()});
            }
        }
    }
    std::string interiorName;
    r.Text("interior", interiorName);
    // The name is only meaningful if everything before it was read.
    if (r.ok()) {
        auto it = interiors.find(interiorName);
        if (it == interiors.end()) {
            r.Fail("interior", "no interior template named \"" + interiorName + "\"");
        } else {
            // Floors that name the same template share one object; nothing is copied.
            s.interior = it->second;
        }
    }
    (void)record;
    return s;
}

// Reads the fields alone. Which floor and type a manager may have depends on its position and on
// the number of floors, so ValidateCatalogue decides that.
ManagerData ReadManager(RecordReader& r) {
    ManagerData m;
    r.FileName("image", m.image);
    r.FileName("imageForSlot", m.imageForSlot);
    r.Number("numberOfBuilding", m.numberOfBuilding);
    r.Text("nameKey", m.nameKey);
    r.Enum("type", m.type, kManagerTypes);
    r.Enum("slot", m.slot, SlotTypeNames());
    r.Bool("showCashPerSecond", m.showCashPerSecond);
    r.Number("costReductionMultiplier", m.costReductionMultiplier);
    r.Number("cost", m.cost);
    r.Number("costByGold", m.costByGold);
    return m;
}

UpgreadeData ReadUpgreade(RecordReader& r) {
    UpgreadeData u;
    r.Number("numberOfBuilding", u.numberOfBuilding);
    r.Text("nameKey", u.nameKey);
    r.Enum("type", u.type, kUpgreadeTypes);
    r.Enum("slot", u.slot, SlotTypeNames());
    r.Number("profitMultiplier", u.profitMultiplier);
    r.Number("cost", u.cost);
    r.Number("costByGold", u.costByGold);
    return u;
}

BuildingMapData ReadBuilding(RecordReader& r) {
    BuildingMapData b;
    r.Bool("isActive", b.isActive);
    r.Number("cost", b.cost);
    return b;
}

// The first broken rule of one floor record, or empty.
std::string CheckSlot(const SlotData& s, std::size_t i) {
    auto field = [i](const char* name, const std::string& problem) {
        return "slots[" + std::to_string(i) + "], field '" + name + "': " + problem;
    };
    // Position and type value must agree, so a floor's type can serve as its index in the list:
    // slots[3] must hold the type with value 3. ValidateCatalogue limits the list's length first,
    // which keeps the cast of i within the enum.
    if (static_cast<std::size_t>(s.type) != i)
        return field("type", Slot::TypeName(s.type) + " must be " + Slot::TypeName(static_cast<Slot::Type>(i)) +
                                 ", the record's position");
    // Ten floors to a building, numbered from 1: positions 0 to 9 give 1, position 10 gives 2 and
    // position 23 gives 3.
    if (s.numberOfBuilding != static_cast<int>(i / 10 + 1))
        return field("numberOfBuilding", "must be " + std::to_string(i / 10 + 1));
    if (i == 0 && !s.isUnlocked) return field("isUnlocked", "the first floor must be open from the start");
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused too; the other float rules
    // here do the same.
    if (!(s.timerToUnlock > 0)) return field("timerToUnlock", "must be above 0");
    if (!(s.valueOfSpeedUp > 0)) return field("valueOfSpeedUp", "must be above 0");
    if (s.maxLevel < 2) return field("maxLevel", "must be at least 2");
    if (!(s.initialCost > 0)) return field("initialCost", "must be above 0");
    // CheckFloatRange divides by costMultiplier - 1, so a value of exactly 1 must not get past
    // this point.
    if (!(s.costMultiplier > 1)) return field("costMultiplier", "must be above 1");
    if (!(s.initialTime > 0)) return field("initialTime", "must be above 0");
    if (!(s.timeMultiplier > 0)) return field("timeMultiplier", "must be above 0");
    if (!(s.initialProfit > 0)) return field("initialProfit", "must be above 0");
    int previous = 1;  // a first milestone at level 1 would leave no level range to progress through
    for (std::size_t j = 0; j < s.milestoneMultipliers.size(); ++j) {
        const auto& m = s.milestoneMultipliers[j];
        const std::string name = "milestoneMultipliers[" + std::to_string(j) + "]";
        // Equal levels are refused as well as falling ones: with 10, 25, 25 the third fails, as 25
        // is not above 25.
        if (m.level <= previous)
            return field(name.c_str(), "level " + std::to_string(m.level) + " must be above " + std::to_string(previous) +
                                           " (levels ascend, from 2)");
        if (m.level > s.maxLevel) return field(name.c_str(), "level is above maxLevel");
        if (!(m.multiplier > 0)) return field(name.c_str(), "multiplier must be above 0");
        previous = m.level;
    }
    if (!s.interior) return field("interior", "missing");
    // Element i belongs to milestone i, so three elements need at least three milestones. Extra
    // milestones without an element are allowed.
    if (s.numberOfInteriorElements() > static_cast<int>(s.milestoneMultipliers.size()))
        return field("interior", "template \"" + s.interior->name + "\" has more elements than the floor has milestones");
    return {};
}

// No amount a floor reaches in play may overflow single precision (an infinite cash total
// cannot be saved and read back): the price of all its levels bought at once, and the
// profit of its last level with its best milestone, every upgrade that applies to it and
// the double-profit booster. Contracts raise profits further without bound; they are
// left out.
std::string CheckFloatRange(const Catalogue& c) {
    constexpr double kFloatMax = 3.4028234663852886e38;
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        const SlotData& s = c.slots[i];
        auto field = [i](const char* name, const std::string& problem) {
            return "slots[" + std::to_string(i) + "], field '" + name + "': " + problem;
        };
        const double m = s.costMultiplier;
        // The sum of a geometric series with its "- 1" left out, so it errs slightly high. With
        // cost 100, multiplier 2 and 3 levels it gives 100 * 8 / 1 = 800, where 100 + 200 + 400 is
        // 700.
        const double allLevels = static_cast<double>(s.initialCost) * std::pow(m, s.maxLevel) / (m - 1);
        // If pow overflows even a double the result is infinity, which fails this test as well.
        if (!(allLevels < kFloatMax))
            return field("initialCost", "with costMultiplier and maxLevel, the price of every level is beyond a float");
        double upgrades = 1;
        for (const UpgreadeData& u : c.upgreades) {
            if (u.type == UpgreadeData::UpgreadeType::ForAllSlots || u.slot == s.type) upgrades *= u.profitMultiplier;
        }
        double milestone = 1;
        // Takes the single best multiplier, not their product: 2, 5 and 3 give 5. Starting from 1
        // covers a floor without milestones.
        for (const auto& m : s.milestoneMultipliers) milestone = std::max(milestone, static_cast<double>(m.multiplier));
        // The final 2 is the booster. Profit 10, 100 levels, best milestone 5 and upgrades worth 3
        // give 10 * 100 * 5 * 3 * 2 = 30000. The work is done in double so that a total beyond
        // float can still be seen and compared.
        const double profit = static_cast<double>(s.initialProfit) * s.maxLevel * milestone * upgrades * 2;
        if (!(profit < kFloatMax))
            return field("initialProfit", "the profit at maxLevel, with the best milestone, every upgrade and the "
                                          "booster, is beyond a float");
    }
    return {};
}

// An upgrade acts on its own floor only, whatever its kind, but a ForAllSlots description
// reads "profit of all floors": no record may promise more than the purchase gives.
std::string CheckUpgreadeKinds(const std::vector<UpgreadeData>& upgreades) {
    for (std::size_t i = 0; i < upgreades.size(); ++i) {
        if (upgreades[i].type == UpgreadeData::UpgreadeType::ForAllSlots)
            return "upgreades[" + std::to_string(i) +
                   "], field 'type': ForAllSlots raises the profit of its own floor only while its description "
                   "promises all floors; use OnlyThisSlot";
    }
    return {};
}

}  // namespace

// Composed anew on each call from the string lookup; nothing is stored in the record.
std::string ManagerData::description() const {
    const std::string kind = StringLookup::Lookup(Slot::KindKey(slot));
    if (type == ManagerType::AutoSlot) return StringLookup::Lookup("ManagerData_Runs") + " " + kind;
    // The multiplier is a fraction from 0 to 1, so 0.25 is shown as "-25%".
    return kind + " " + StringLookup::Lookup("ManagerData_Discount") + " -" +
           engine::FloatToText(costReductionMultiplier * 100.0f) + "%";
}

std::string UpgreadeData::description() const {
    if (type == UpgreadeType::OnlyThisSlot)
        return StringLookup::Lookup("UpgradePanel_Value") + " " + StringLookup::Lookup(Slot::KindKey(slot)) + " x" +
               engine::FloatToText(profitMultiplier);
    return StringLookup::Lookup("UpgradePanel_UpgradeAll") + " " + engine::FloatToText(profitMultiplier);
}

// Floors are checked first because the later lists are measured against their number. Messages
// carry no file name; ParseCatalogue puts it in front.
std::string ValidateCatalogue(const Catalogue& c) {
    const std::size_t floors = c.slots.size();
    if (floors == 0 || floors > static_cast<std::size_t>(Slot::kNumberOfTypes))
        return "list 'slots' must hold 1 to 100 floor records, has " + std::to_string(floors);
    for (std::size_t i = 0; i < floors; ++i) {
        if (auto problem = CheckSlot(c.slots[i], i); !problem.empty()) return problem;
    }

    // The first managers pair with the floors by position, manager i running floor i. Those after
    // them are free in type and may name any floor in the catalogue.
    if (c.managers.size() < floors)
        return "list 'managers' must hold at least one manager per floor (" + std::to_string(floors) + "), has " +
               std::to_string(c.managers.size());
    for (std::size_t i = 0; i < c.managers.size(); ++i) {
        const ManagerData& m = c.managers[i];
        auto field = [i](const char* name, const std::string& problem) {
            return "managers[" + std::to_string(i) + "], field '" + name + "': " + problem;
        };
        if (i < floors && m.type != ManagerData::ManagerType::AutoSlot)
            return field("type", "the first managers are the floors' own and must be AutoSlot");
        if (i < floors && static_cast<std::size_t>(m.slot) != i)
            return field("slot", "must be " + Slot::TypeName(static_cast<Slot::Type>(i)) + ", the floor of this position");
        // The enum reader accepts every floor type, even one this catalogue does not reach. With
        // 20 floors the highest value allowed is 19.
        if (static_cast<std::size_t>(m.slot) >= floors) return field("slot", "names a floor the catalogue lacks");
        if (m.numberOfBuilding < 1 || m.numberOfBuilding > 10) return field("numberOfBuilding", "must be 1 to 10");
        if (!(m.costReductionMultiplier >= 0 && m.costReductionMultiplier <= 1))
            return field("costReductionMultiplier", "must be from 0 to 1");
        if (!(m.cost >= 0)) return field("cost", "must not be negative");
        if (!(m.costByGold >= 0)) return field("costByGold", "must not be negative");
    }

    // Whole buildings only: 30 records pass and 25 do not. An empty list passes too.
    if (c.upgreades.size() % 10 != 0 || c.upgreades.size() > 100)
        return "list 'upgreades' must hold ten records per building, has " + std::to_string(c.upgreades.size());
    for (std::size_t i = 0; i < c.upgreades.size(); ++i) {
        const UpgreadeData& u = c.upgreades[i];
        auto field = [i](const char* name, const std::string& problem) {
            return "upgreades[" + std::to_string(i) + "], field '" + name + "': " + problem;
        };
        if (u.numberOfBuilding != static_cast<int>(i / 10 + 1))
            return field("numberOfBuilding", "must be " + std::to_string(i / 10 + 1) + " (ten records per building, in order)");
        if (static_cast<std::size_t>(u.slot) >= floors) return field("slot", "names a floor the catalogue lacks");
        if (!(u.profitMultiplier > 0)) return field("profitMultiplier", "must be above 0");
        if (!(u.cost >= 0)) return field("cost", "must not be negative");
        if (!(u.costByGold >= 0)) return field("costByGold", "must not be negative");
    }

    // Must follow the checks above, which guarantee a costMultiplier above 1 and positive upgrade
    // multipliers.
    if (auto problem = CheckFloatRange(c); !problem.empty()) return problem;
    if (auto problem = CheckUpgreadeKinds(c.upgreades); !problem.empty()) return problem;

    // The count has to be settled before the first record is looked at below.
    if (c.buildingMapData.size() != 10)
        return "list 'buildingMapData' must hold ten records, has " + std::to_string(c.buildingMapData.size());
    if (!c.buildingMapData[0].isActive) return "buildingMapData[0], field 'isActive': the first building must be owned";
    for (std::size_t i = 0; i < c.buildingMapData.size(); ++i) {
        if (!(c.buildingMapData[i].cost >= 0))
            return "buildingMapData[" + std::to_string(i) + "], field 'cost': must not be negative";
    }
    return {};
}

// Parses the text, reads the five lists, then validates the whole. The result holds either a
// catalogue or an error, not both, and a catalogue with any problem is not handed out in part.
CatalogueLoad ParseCatalogue(const std::string& jsonText, const std::string& source) {
    CatalogueLoad result;
    std::string problem;
    const std::optional<json> document = engine::ParseJson(jsonText, problem);
    if (!document) {
        result.error = source + ": " + problem;
        return result;
    }
    const json& root = *document;
    // ForEachRecord looks lists up by key, which needs an object at the top.
    if (!root.is_object()) {
        result.error = source + ": the catalogue must be a JSON object";
        return result;
    }

    Catalogue c;
    std::string error;
    std::map<std::string, std::shared_ptr<const InteriorTemplate>> interiors;
    // Interiors must be read before slots, because ReadSlot finds its template in this map.
    ForEachRecord(root, "interiors", source, error, [&](RecordReader& r, const json& record) {
        auto interior = ReadInterior(r, record);
        // A template that failed halfway must not be entered under its name.
        if (!r.ok()) return;
        // emplace keeps the existing entry when the name is taken and reports false, which is how
        // a duplicate is noticed.
        if (!interiors.emplace(interior->name, interior).second) r.Fail("name", "another template has this name");
        // The map already holds its own pointer to the same template, so moving this one into the
        // list leaves both sharing it.
        c.interiors.push_back(std::move(interior));
    });
    ForEachRecord(root, "slots", source, error, [&](RecordReader& r, const json& record) {
        c.slots.push_back(ReadSlot(r, record, interiors));
    });
    ForEachRecord(root, "managers", source, error,
                  [&](RecordReader& r, const json&) { c.managers.push_back(ReadManager(r)); });
    ForEachRecord(root, "upgreades", source, error,
                  [&](RecordReader& r, const json&) { c.upgreades.push_back(ReadUpgreade(r)); });
    ForEachRecord(root, "buildingMapData", source, error,
                  [&](RecordReader& r, const json&) { c.buildingMapData.push_back(ReadBuilding(r)); });
    // Validation runs only on lists that were read in full; on a half-read one it would complain
    // about counts instead of the real cause.
    if (error.empty()) {
        if (auto problem = ValidateCatalogue(c); !problem.empty()) error = source + ": " + problem;
    }
    if (!error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.catalogue = std::move(c);
    return result;
}

CatalogueLoad LoadCatalogueFile(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = engine::ReadWholeFile(path, &problem);
    if (!text) {
        CatalogueLoad result;
        // The message from the file reader is passed on as it is, without the path put in front as
        // ParseCatalogue does.
        result.error = problem;
        return result;
    }
    // The path becomes the source name that opens every message from the parse.
    return ParseCatalogue(*text, path);
}
