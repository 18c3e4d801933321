// The JSON form of saves read back into the player or settings record.
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "persistence/save_classes.h"
#include "persistence/save_json.h"

namespace save {
namespace {

using nlohmann::json;

class JsonReader {
public:
    std::vector<std::string>& skipped;
    std::string error;

    JsonReader(std::vector<std::string>& skippedKeys, const json& document) : skipped(skippedKeys) { Collect(document); }

    // The object a {"$ref": id} stands for (the one printed with that "$id"), else j itself.
    const json& Deref(const json& j) {
        if (!j.is_object() || !j.contains("$ref") || !j["$ref"].is_number_integer()) return j;
        auto it = shared_.find(j["$ref"].get<std::int64_t>());
        return it == shared_.end() ? j : *it->second;
    }

    bool Fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }

    template <class I>
    bool Int(const json& value, const std::string& path, I& out) {
        const json& j = Deref(value);
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return Fail(path, "out of range");
                out = static_cast<I>(u);
                return true;
            }
            auto s = j.get<std::int64_t>();
            if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))) {
                return Fail(path, "out of range");
            }
            out = static_cast<I>(s);
            return true;
        }
        return Fail(path, "is not an integer");
    }

    template <class E>
    bool Enum(const json& j, const std::string& path, E& out) {
        std::int32_t value = 0;
        if (!Int(j, path, value)) return false;
        out = static_cast<E>(value);
        return true;
    }

    bool Bool(const json& value, const std::string& path, bool& out) {
        const json& j = Deref(value);
        if (!j.is_boolean()) return Fail(path, "is not true or false");
        out = j.get<bool>();
        return true;
    }

    static bool Text(const json& r, float& out) {
        if (r.is_number()) {
            out = static_cast<float>(r.get<double>());
            return true;
        }
        if (!r.is_string()) return false;
        const auto& s = r.get_ref<const std::string&>();
        if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }

    bool Float(const json& value, const std::string& path, float& out) {
        const json& j = Deref(value);
        if (j.is_number()) return Text(j, out);
        if (!j.is_object() || !j.contains("r")) return Fail(path, "is not a float ({\"r\": ..., \"bits\": ...})");
        float fromText = 0;
        if (!Text(j["r"], fromText)) return Fail(path + ".r", "is not a number");
        out = fromText;
        if (!j.contains("bits")) return true;
        const auto& bits = j["bits"];
        std::uint32_t pattern = 0;
        if (!bits.is_string()) return Fail(path + ".bits", "is not a hexadecimal string");
        const auto& s = bits.get_ref<const std::string&>();
        const char* begin = s.data() + (s.rfind("0x", 0) == 0 ? 2 : 0);
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), pattern, 16);
        if (ec != std::errc() || end != s.data() + s.size()) return Fail(path + ".bits", "is not a hexadecimal string");
        const float fromBits = std::bit_cast<float>(pattern);
        // Matching values (or two NaNs): the bits are exact. Otherwise "r" was edited.
        if (fromBits == fromText || (std::isnan(fromBits) && std::isnan(fromText))) out = fromBits;
        return true;
    }

    bool Date(const json& value, const std::string& path, engine::DateTime& out) {
        const json& j = Deref(value);
        if (!j.is_object() || !j.contains("ticks") || !j.contains("kind")) {
            return Fail(path, "is not a date ({\"ticks\": ..., \"kind\": ...})");
        }
        std::int64_t ticks = 0;
        int kind = 0;
        if (!Int(j["ticks"], path + ".ticks", ticks) || !Int(j["kind"], path + ".kind", kind)) return false;
        if (ticks < 0 || ticks >= (std::int64_t{1} << 62)) return Fail(path + ".ticks", "out of range");
        if (kind < 0 || kind > 3) return Fail(path + ".kind", "is not 0, 1, 2 or 3");
        out = engine::DateTime::FromBinaryRaw(static_cast<std::uint64_t>(ticks) | static_cast<std::uint64_t>(kind) << 62);
        return true;
    }

    template <class T, class F>
    bool List(const json& value, const std::string& path, std::vector<T>& out, F each) {
        const json& j = Deref(value);
        if (j.is_null()) {
            out.clear();
            return true;
        }
        const json* list = &j;
        if (j.is_object() && j.contains("elements")) list = &j["elements"];
        if (!list->is_array()) return Fail(path, "is not an array");
        out.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            T value{};
            if (!each((*list)[i], path + "[" + std::to_string(i) + "]", value)) return false;
            out[i] = value;
        }
        return true;
    }

    // Calls `member(key, value)` for each key; keys it does not take are noted as skipped.
    template <class F>
    bool Members(const json& value, const std::string& path, std::string_view cls, F member) {
        const json& j = Deref(value);
        if (!j.is_object()) return Fail(path, "is not an object");
        if (j.contains("$ref")) return Fail(path, "refers to no object printed with that \"$id\"");
        if (auto it = j.find("$class"); it != j.end() && (!it->is_string() || it->get_ref<const std::string&>() != cls)) {
            return Fail(path, "is not a " + std::string(cls));
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "$class" || it.key() == "$id") continue;
            const std::string at = path.empty() ? it.key() : path + "." + it.key();
            int taken = member(it.key(), it.value(), at);
            if (taken < 0) return false;
            if (taken == 0) skipped.push_back(at);
        }
        return true;
    }

private:
    // Objects printed with "$id", by id. The document's depth is bounded when it is parsed.
    void Collect(const json& j) {
        if (j.is_object()) {
            if (auto id = j.find("$id"); id != j.end() && id->is_number_integer()) shared_[id->get<std::int64_t>()] = &j;
            for (const auto& member : j) Collect(member);
        } else if (j.is_array()) {
            for (const auto& element : j) Collect(element);
        }
    }

    std::map<std::int64_t, const json*> shared_;
};

// Member readers return 1 when they took the key, 0 when it is not one of theirs, -1 on error.
int Took(bool ok) { return ok ? 1 : -1; }

bool ReadFloor(JsonReader& r, const json& j, const std::string& path, Slot& s) {
    auto flag = [&](const json& e, const std::string& p, bool& v) { return r.Bool(e, p, v); };
    return r.Members(j, path, kSlot, [&](const std::string& key, const json& v, const std::string& at) -> int {
        if (key == "type") return Took(r.Enum(v, at, s.type));
        if (key == "managerType") return Took(r.Enum(v, at, s.managerType));
        if (key == "hasUnlockedElemenet") return Took(r.List(v, at, s.hasUnlockedElemenet, flag));
        if (key == "hasRechedMilestone") return Took(r.List(v, at, s.hasRechedMilestone, flag));
        if (key == "level") return Took(r.Int(v, at, s.level));
        if (key == "isUnlocked") return Took(r.Bool(v, at, s.isUnlocked));
        if (key == "valueOfSpeedUp") return Took(r.Float(v, at, s.valueOfSpeedUp));
        if (key == "numberOfBuilding") return Took(r.Int(v, at, s.numberOfBuilding));
        if (key == "bulkLevelUpIndex") return Took(r.Int(v, at, s.bulkLevelUpIndex));
        if (key == "currentCostValue") return Took(r.Float(v, at, s.currentCostValue));
        if (key == "timeToProduceThisUnit") return Took(r.Float(v, at, s.timeToProduceThisUnit));
        if (key == "costReductionMultiplier") return Took(r.Float(v, at, s.costReductionMultiplier));
        if (key == "milestoneProfitMultiplier") return Took(r.Float(v, at, s.milestoneProfitMultiplier));
        if (key == "upgradeProfitMultiplier") return Took(r.Float(v, at, s.upgradeProfitMultiplier));
        if (key == "contractProfitMultiplier") return Took(r.Float(v, at, s.contractProfitMultiplier));
        if (key == "adBoosterMultiplier") return Took(r.Float(v, at, s.adBoosterMultiplier));
        if (key == "shouldShowCashPerSecond") return Took(r.Bool(v, at, s.shouldShowCashPerSecond));
        if (key == "isProducing") return Took(r.Bool(v, at, s.isProducing));
        if (key == "numberOfLevelToUpgreadeBy") return Took(r.Int(v, at, s.numberOfLevelToUpgreadeBy));
        if (key == "costToUpgreadeByXLevels") return Took(r.Float(v, at, s.costToUpgreadeByXLevels));
        return 0;
    });
}

std::unique_ptr<PlayerManager> ReadPlayer(JsonReader& r, const json& j) {
    auto p = std::make_unique<PlayerManager>(PlayerManager::Empty{});
    auto flag = [&](const json& e, const std::string& at, bool& v) { return r.Bool(e, at, v); };
    auto single = [&](const json& e, const std::string& at, float& v) { return r.Float(e, at, v); };
    auto int32 = [&](const json& e, const std::string& at, std::int32_t& v) { return r.Int(e, at, v); };
    bool ok = r.Members(j, "", kPlayerManager, [&](const std::string& key, const json& v, const std::string& at) -> int {
        if (key == "slots") {
            const json& floors = r.Deref(v);
            if (floors.is_null()) return 1;  // no floors
            const json* list = floors.is_object() && floors.contains("elements") ? &floors["elements"] : &floors;
            if (!list->is_array()) return Took(r.Fail(at, "is not an array"));
            p->slots.resize(list->size());
            for (std::size_t i = 0; i < list->size(); ++i) {
                p->slots[i].type = static_cast<Slot::Type>(i);
                if (r.Deref((*list)[i]).is_null()) continue;
                if (!ReadFloor(r, (*list)[i], at + "[" + std::to_string(i) + "]", p->slots[i])) return -1;
            }
            return 1;
        }
        if (key == "buyButtonParamsToUnlock") {
            auto renovation = [&](const json& e, const std::string& path, BuyButtonParamsToUnlock& b) {
                if (r.Deref(e).is_null()) return true;
                return r.Members(e, path, kBuyButtonParamsToUnlock,
                                 [&](const std::string& k, const json& ev, const std::string& ea) -> int {
                                     if (k == "unlockSlotStartDateTime") return Took(r.Int(ev, ea, b.unlockSlotStartDateTime));
                                     if (k == "unlockingIsActive") return Took(r.Bool(ev, ea, b.unlockingIsActive));
                                     return 0;
                                 });
            };
            return Took(r.List(v, at, p->buyButtonParamsToUnlock, renovation));
        }
        if (key == "boosterType") return Took(r.Enum(v, at, p->boosterType));
        if (key == "cash") return Took(r.Float(v, at, p->cash));
        if (key == "gold") return Took(r.Float(v, at, p->gold));
        if (key == "pointsToLeaderboard") return Took(r.Int(v, at, p->pointsToLeaderboard));
        if (key == "level") return Took(r.Int(v, at, p->level));
        if (key == "slotsCounter") return Took(r.List(v, at, p->slotsCounter, int32));
        if (key == "managerIsBought") return Took(r.List(v, at, p->managerIsBought, flag));
        if (key == "managersCost") return Took(r.List(v, at, p->managersCost, single));
        if (key == "upgreadeIsBought") return Took(r.List(v, at, p->upgreadeIsBought, flag));
        if (key == "upgreadesCost") return Took(r.List(v, at, p->upgreadesCost, single));
        if (key == "buildingMapIsBought") return Took(r.List(v, at, p->buildingMapIsBought, flag));
        if (key == "buildingMapCost") return Took(r.List(v, at, p->buildingMapCost, single));
        if (key == "dateLastPlayed") return Took(r.Date(v, at, p->dateLastPlayed));
        if (key == "lastBoosterStartDateTime") return Took(r.Int(v, at, p->lastBoosterStartDateTime));
        if (key == "lastTimerStartUpdateForDailyReward") return Took(r.Int(v, at, p->lastTimerStartUpdateForDailyReward));
        if (key == "isBooster") return Took(r.Bool(v, at, p->isBooster));
        if (key == "isNotification") return Took(r.Bool(v, at, p->isNotification));
        if (key == "extraCashBoosterCounter") return Took(r.Int(v, at, p->extraCashBoosterCounter));
        if (key == "maxTimeOfflineEarning") return Took(r.Float(v, at, p->maxTimeOfflineEarning));
        if (key == "contractPrice") return Took(r.Float(v, at, p->contractPrice));
        if (key == "XP") return Took(r.Float(v, at, p->XP));
        return 0;
    });
    return ok ? std::move(p) : nullptr;
}

std::unique_ptr<SettingsGame> ReadSettings(JsonReader& r, const json& j) {
    auto s = std::make_unique<SettingsGame>();
    bool ok = r.Members(j, "", kSettingsGame, [&](const std::string& key, const json& v, const std::string& at) -> int {
        if (key == "isFirstTimeStatus") return Took(r.Bool(v, at, s->isFirstTimeStatus));
        if (key == "localizedLanguage") return Took(r.Int(v, at, s->localizedLanguage));
        if (key == "isSound") return Took(r.Bool(v, at, s->isSound));
        return 0;
    });
    return ok ? std::move(s) : nullptr;
}

}  // namespace

JsonRecord RecordFromJson(std::string_view text) {
    JsonRecord result;
    // A save is a few levels deep; a far deeper document is refused before anything walks it.
    constexpr int kDeepest = 64;
    bool tooDeep = false;
    const json::parser_callback_t depthLimit = [&](int depth, json::parse_event_t, json&) {
        if (depth > kDeepest) tooDeep = true;
        return !tooDeep;
    };
    const json j = json::parse(text, depthLimit, false);
    if (tooDeep) {
        result.error = "nested more than " + std::to_string(kDeepest) + " levels deep";
        return result;
    }
    if (j.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    const auto cls = j.is_object() && j.contains("$class") && j["$class"].is_string() ? j["$class"].get<std::string>() : "";
    JsonReader r(result.skipped, j);
    if (cls == kPlayerManager) {
        result.player = ReadPlayer(r, j);
    } else if (cls == kSettingsGame) {
        result.settings = ReadSettings(r, j);
    } else {
        result.error = "the root object's \"$class\" must be PlayerManager or SettingsGame";
        return result;
    }
    result.error = r.error;
    return result;
}

}  // namespace save
