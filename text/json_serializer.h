// The reader of the language databases: JSON text {"items":[{"key":..,"value":..}]} mapped onto
// plain records and then into a key/value map.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

// The pairs of one language, by key (keys compare exactly, case included).
using TextDatabase = std::unordered_map<std::string, std::string>;

class JSONSerializer {
public:
    // One pair of the database.
    struct StringStringDictionary {
        std::string key;
        std::string value;
    };
    // The whole database as the JSON holds it; members other than `items` are ignored.
    struct StringStringDictionaryArray {
        std::vector<StringStringDictionary> items;
    };

    // For a TextDatabase result: the pairs of the JSON text. Text that is not valid JSON, or
    // whose `items` is missing or is not an array, gives an empty database and a warning
    // naming `source` and the problem; an item that is not {"key": string, "value": string}
    // is skipped with a warning naming its position; a repeated key keeps its first value,
    // with a warning. Any other result type gives its empty value.
    template <class T>
    static T FromJson(std::string_view json, std::string_view source = "JSON text") {
        if constexpr (std::is_same_v<T, TextDatabase>) {
            return FromJsonStringStringDictionary(json, source);
        } else {
            return T{};
        }
    }

private:
    static TextDatabase FromJsonStringStringDictionary(std::string_view json, std::string_view source);
};
