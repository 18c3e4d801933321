// Language database reading with nlohmann/json; bad text logs and gives an empty database.
#include "text/json_serializer.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/log.h"

namespace {

using Json = nlohmann::json;

void Warn(std::string_view source, const std::string& problem) {
    std::string line(source);
    line += ": ";
    line += problem;
    engine::Log::Warning(line);
}

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string ParseProblem(const Json::parse_error& error) {
    std::string text = error.what();
    if (const auto end = text.find("] "); !text.empty() && text.front() == '[' && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return "not valid JSON: " + text;
}

const std::string* StringMember(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

// The records of the text, or nullopt after a warning.
std::optional<JSONSerializer::StringStringDictionaryArray> ReadRecords(std::string_view json,
                                                                       std::string_view source) {
    Json document;
    try {
        document = Json::parse(json.begin(), json.end());
    } catch (const Json::parse_error& error) {
        Warn(source, ParseProblem(error));
        return std::nullopt;
    }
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
    records.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& item = (*items)[i];
        const std::string where = "items[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            Warn(source, where + " is not an object");
            return std::nullopt;
        }
        const std::string* key = StringMember(item, "key");
        const std::string* value = StringMember(item, "value");
        if (key == nullptr || value == nullptr) {
            Warn(source, where + " needs the string members \"key\" and \"value\"");
            return std::nullopt;
        }
        records.items.push_back({*key, *value});
    }
    return records;
}

}  // namespace

TextDatabase JSONSerializer::FromJsonStringStringDictionary(std::string_view json, std::string_view source) {
    TextDatabase database;
    std::optional<StringStringDictionaryArray> records = ReadRecords(json, source);
    if (!records) return database;
    database.reserve(records->items.size());
    for (StringStringDictionary& pair : records->items) {
        if (database.contains(pair.key)) {
            Warn(source, "key \"" + pair.key + "\" is repeated; its first value is kept");
            continue;
        }
        database.emplace(std::move(pair.key), std::move(pair.value));
    }
    return database;
}
