// The JSON form of saves read back into the player or settings record, key by key as the
// field tables name the members.
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "persistence/record_fields.h"
#include "persistence/save_classes.h"
#include "persistence/save_json.h"
#include "platform/bit_cast.h"
#include "platform/json_text.h"

namespace save {
namespace {

using nlohmann::json;

// Reads values out of one parsed document. The table of shared objects points into that document,
// so it must outlive the reader and stay unchanged. Each reading method returns false after
// recording an error, while an unknown key is only noted and reading goes on.
class JsonReader {
public:
    std::vector<std::string>& skipped;
    std::string error;

    JsonReader(std::vector<std::string>& skippedKeys, const json& document) : skipped(skippedKeys) { Collect(document); }

    // The object a {"$ref": id} stands for (the one printed with that "$id"), else j itself.
    const json& Deref(const json& j) {
        // The tests run in this order because the library's const operator[] requires an object
        // that has the key.
        if (!j.is_object() || !j.contains("$ref") || !j["$ref"].is_number_integer()) return j;
        auto it = shared_.find(j["$ref"].get<std::int64_t>());
        // For an unknown id the reference itself comes back. The calling method then finds the
        // wrong kind of value and reports it at its own path; Members has a message for this case.
        return it == shared_.end() ? j : *it->second;
    }

    bool Fail(const std::string& path, const std::string& what) {
        // Only the first error is kept, since it is the one closest to the cause. Returning false
        // lets callers report and leave in one statement.
        if (error.empty()) error = path + ": " + what;
        return false;
    }

    template <class I>
    bool Int(const json& value, const std::string& path, I& out) {
        const json& j = Deref(value);
        if (j.is_number_integer()) {
            // The parser stores non-negative integers as unsigned and negative ones as signed.
            // Comparing the former as 64-bit unsigned keeps the upper half of the UInt64 range
            // readable, while 3000000000 for an Int32 is refused as above 2147483647.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return Fail(path, "out of range");
                out = static_cast<I>(u);
                return true;
            }
            auto s = j.get<std::int64_t>();
            // The maximum is compared as unsigned, and only for positive values: the maximum of a
            // UInt64 cast to a signed type would turn into -1 and refuse everything above it. For
            // an unsigned target the minimum is 0, so -1 fails the first test.
            if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))) {
                return Fail(path, "out of range");
            }
            out = static_cast<I>(s);
            return true;
        }
        // A number written with a fraction or an exponent, even 1.0, is a float to the parser and
        // ends here.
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

    // Takes a plain number or one of the three words the printer writes for values JSON has no
    // number for. It records no error itself, because the caller knows the path to name.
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
        // from_chars does not accept a "0x" prefix in base 16, so it is stepped over; digits
        // without the prefix work as well.
        const char* begin = s.data() + (s.rfind("0x", 0) == 0 ? 2 : 0);
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), pattern, 16);
        // Requiring the end of the text refuses "0x3f80zz", where parsing stops early. More than
        // 32 bits makes from_chars report an error.
        if (ec != std::errc() || end != s.data() + s.size()) return Fail(path + ".bits", "is not a hexadecimal string");
        // -0 and 0 compare equal, so "r" 0 with bits 0x80000000 gives -0. With "r" changed to 2
        // beside the old 0x3f800000, which is 1, the values differ and 2 stays.
        const float fromBits = engine::BitCast<float>(pattern);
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
        // Ticks must fit in 62 bits, or they would run into the two bits that hold the kind. Ticks
        // 5 with kind 1 join to 0x4000000000000005.
        if (ticks < 0 || ticks >= (std::int64_t{1} << 62)) return Fail(path + ".ticks", "out of range");
        if (kind < 0 || kind > 3) return Fail(path + ".kind", "is not 0, 1, 2 or 3");
        out = engine::DateTime::FromBinaryRaw(static_cast<std::uint64_t>(ticks) | static_cast<std::uint64_t>(kind) << 62);
        return true;
    }

    template <class Items, class F>
    bool List(const json& value, const std::string& path, Items& out, F each) {
        const json& j = Deref(value);
        // A null stands for an empty list. The length otherwise comes from the JSON, whatever the
        // list held before.
        if (j.is_null()) {
            out.clear();
            return true;
        }
        const json* list = &j;
        // The printer wraps a shared array this way, because a JSON array has no place for an
        // "$id".
        if (j.is_object() && j.contains("elements")) list = &j["elements"];
        if (!list->is_array()) return Fail(path, "is not an array");
        out.resize(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            // Each element is read into a local first, since a FlagList takes its elements through
            // Set and not by assignment.
            typename Items::value_type value{};
            if (!each((*list)[i], path + "[" + std::to_string(i) + "]", value)) return false;
            if constexpr (std::is_same_v<Items, FlagList>) out.Set(i, value);
            else out[i] = value;
        }
        return true;
    }

    // Calls `member(key, value)` for each key; keys it does not take are noted as skipped.
    template <class F>
    bool Members(const json& value, const std::string& path, std::string_view cls, F member) {
        const json& j = Deref(value);
        if (!j.is_object()) return Fail(path, "is not an object");
        // Deref has already followed every reference it could, so one still present here names an
        // id the document lacks.
        if (j.contains("$ref")) return Fail(path, "refers to no object printed with that \"$id\"");
        // "$class" may be missing, but when present it must name the class expected at this place.
        if (auto it = j.find("$class"); it != j.end() && (!it->is_string() || it->get_ref<const std::string&>() != cls)) {
            return Fail(path, "is not a " + std::string(cls));
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "$class" || it.key() == "$id") continue;
            // The root has an empty path, so its keys appear as "slots" and not ".slots"; deeper
            // ones read like "slots[3].level".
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
        // Walks the document as written, without following references, so objects that refer to
        // each other cannot make it loop. If an id occurs twice, the one visited later is kept.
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

// A bare value: a number, a flag or a date.
bool Bare(JsonReader& r, const json& v, const std::string& at, bool& out) { return r.Bool(v, at, out); }
// For flags, floats and dates these plain overloads win over the template below on an exact match,
// which leaves the template the integers.
bool Bare(JsonReader& r, const json& v, const std::string& at, float& out) { return r.Float(v, at, out); }
bool Bare(JsonReader& r, const json& v, const std::string& at, engine::DateTime& out) { return r.Date(v, at, out); }
template <class I>
bool Bare(JsonReader& r, const json& v, const std::string& at, I& out) {
    return r.Int(v, at, out);
}

// Declared ahead because records nest: ReadRecords calls this, which comes back to ReadRecords
// through ReadMember.
template <class Record>
bool ReadRecord(JsonReader& r, const json& j, const std::string& path, Record& out);

// An array of stored records, plain or as {"elements": [...]}; a null element stays a
// default record, prepared for its index.
template <class T>
bool ReadRecords(JsonReader& r, const json& value, const std::string& path, std::vector<T>& out) {
    const json& j = r.Deref(value);
    if (j.is_null()) {
        out.clear();
        return true;
    }
    const json* list = j.is_object() && j.contains("elements") ? &j["elements"] : &j;
    if (!list->is_array()) return r.Fail(path, "is not an array");
    out.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Prepared before its keys are read, so members the JSON lacks keep what suits this index,
        // and those it has overwrite it.
        StoredClass<T>::Prepare(out[i], i);
        if (r.Deref((*list)[i]).is_null()) continue;
        if (!ReadRecord(r, (*list)[i], path + "[" + std::to_string(i) + "]", out[i])) return false;
    }
    return true;
}

template <class F, class Record>
bool ReadMember(JsonReader& r, const F& f, const json& v, const std::string& at, Record& record) {
    // The field's kind picks the reader at compile time, so each member is read in the form the
    // printer gives that kind.
    auto& out = record.*f.member;
    if constexpr (F::kind == FieldKind::Primitive) {
        return Bare(r, v, at, out);
    } else if constexpr (F::kind == FieldKind::Enum) {
        return r.Enum(v, at, out);
    } else if constexpr (F::kind == FieldKind::Array) {
        using T = typename F::Type::value_type;
        return r.List(v, at, out, [&](const json& e, const std::string& p, T& x) { return Bare(r, e, p, x); });
    } else {
        return ReadRecords(r, v, at, out);
    }
}

// The members of one record, found by key in its class's field table.
template <class Record>
bool ReadRecord(JsonReader& r, const json& j, const std::string& path, Record& out) {
    return r.Members(j, path, StoredClass<Record>::name, [&](const std::string& key, const json& v, const std::string& at) {
        int taken = 0;
        ForEachField<Record>([&](std::size_t, const auto& f) {
            // ForEachField visits every field and cannot be stopped, so a non-zero result, success
            // or error, turns the remaining visits into no-ops.
            if (taken == 0 && key == f.stored.name) taken = Took(ReadMember(r, f, v, at, out));
        });
        return taken;
    });
}

}  // namespace

JsonRecord RecordFromJson(std::string_view text) {
    JsonRecord result;
    // A save is a few levels deep; a far deeper document is refused before anything walks it.
    constexpr int kDeepest = engine::kMaxJsonDepth;
    bool tooDeep = false;
    // Returning false makes the parser drop the value. The flag stays set, so everything after the
    // first level too deep is dropped too.
    const json::parser_callback_t depthLimit = [&](int depth, json::parse_event_t, json&) {
        if (depth > kDeepest) tooDeep = true;
        return !tooDeep;
    };
    // The last argument turns exceptions off; a syntax error gives a discarded value instead.
    const json j = json::parse(text, depthLimit, false);
    // Tested before is_discarded, because a document refused for its depth may come out discarded
    // as well and would be reported as a syntax error.
    if (tooDeep) {
        result.error = "nested more than " + std::to_string(kDeepest) + " levels deep";
        return result;
    }
    if (j.is_discarded()) {
        result.error = engine::JsonProblem(text);
        return result;
    }
    const auto cls = j.is_object() && j.contains("$class") && j["$class"].is_string() ? j["$class"].get<std::string>() : "";
    // The reader fills the result's skipped list directly, but its error has to be copied over at
    // the end.
    JsonReader r(result.skipped, j);
    if (cls == kPlayerManager) {
        result.player = std::make_unique<PlayerManager>(PlayerManager::Empty{});
        // A record read only in part is dropped, so the caller gets either a whole record or an
        // error.
        if (!ReadRecord(r, j, "", *result.player)) result.player.reset();
    } else if (cls == kSettingsGame) {
        result.settings = std::make_unique<SettingsGame>();
        if (!ReadRecord(r, j, "", *result.settings)) result.settings.reset();
    } else {
        result.error = "the root object's \"$class\" must be PlayerManager or SettingsGame";
        return result;
    }
    result.error = r.error;
    return result;
}

}  // namespace save
