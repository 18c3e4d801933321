// Language database reading with nlohmann/json; bad text logs and gives an empty database,
// a bad item logs and is skipped.
#include "text/json_serializer.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/json_text.h"
#include "platform/log.h"

namespace {

using Json = nlohmann::json;

// Gives each warning the form "source: problem", such as: lang/xx.json: no "items" member.
void Warn(std::string_view source, const std::string& problem) {
    std::string line(source);
    line += ": ";
    line += problem;
    engine::Log::Warning(line);
}

// Returns null both for a missing member and for one that isn't a string, so the caller needs one
// check. The pointer leads into the parsed document and is valid only as long as that lives.
const std::string* StringMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

// The records of the text, or nullopt after a warning.
std::optional<JSONSerializer::StringStringDictionaryArray> ReadRecords(std::string_view json,
                                                                       std::string_view source) {
    std::string problem;
    // On failure problem holds the parser's description, which goes into the warning.
    const std::optional<Json> parsed = engine::ParseJson(json, problem);
    if (!parsed) {
        Warn(source, problem);
        return std::nullopt;
    }
    const Json& document = *parsed;
    if (!document.is_object()) {
        Warn(source, "the text is not a JSON object with an \"items\" array");
        return std::nullopt;
    }
    const auto items = document.find("items");
    if (items == document.end()) {
        Warn(source, "no \"items\" member");
        return std::nullopt;
    }
    if (!items->is_array()) {
        Warn(source, "\"items\" is not an array");
        return std::nullopt;
    }

    JSONSerializer::StringStringDictionaryArray records;
    // Room for every item; skipped ones merely leave some of it unused.
    records.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& item = (*items)[i];
        const std::string where = "items[" + std::to_string(i) + "]";
        // One bad item costs that item only; the rest of the language stays.
        if (!item.is_object()) {
            Warn(source, where + " is not an object; item skipped");
            continue;
        }
        const std::string* key = StringMember(item, "key");
        const std::string* value = StringMember(item, "value");
        if (key == nullptr || value == nullptr) {
            Warn(source, where + " needs the string members \"key\" and \"value\"; item skipped");
            continue;
        }
        // Copies both strings, as the document they point into ends with this function.
        records.items.push_back({*key, *value});
    }
    // An empty "items" array arrives here as an empty list, not as nullopt, and so logs nothing.
    return records;
}

}  // namespace

// Builds the database in the order of the text, so the first of several equal keys wins. Broken
// text and an empty list both give an empty database; only the log tells them apart.
TextDatabase JSONSerializer::FromJsonStringStringDictionary(std::string_view json, std::string_view source) {
    TextDatabase database;
    std::optional<StringStringDictionaryArray> records = ReadRecords(json, source);
    if (!records) return database;
    database.reserve(records->items.size());
    // The reference is not const, so that the strings can be moved out of the records, which
    // aren't used again.
    for (StringStringDictionary& pair : records->items) {
        // Checked before the moves below, so the key is still intact for the warning.
        if (database.contains(pair.key)) {
            Warn(source, "key \"" + pair.key + "\" is repeated; its first value is kept");
            continue;
        }
        database.emplace(std::move(pair.key), std::move(pair.value));
    }
    return database;
}
