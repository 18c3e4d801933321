// Saves as JSON, for the save tool: any file's object graph printed member by member, and a
// player or settings record read back from that form to be written as the game writes it.
//
// The form: an object per class record, "$class" naming its class, then its members under
// the file's member names. A float is {"r": shortest round-trip text, "bits": "0x<pattern>"}
// (r is a string for NaN and the infinities), so -0 and NaN payloads survive; a double the
// same with a 64-bit pattern; a DateTime {"ticks": N, "kind": 0|1|2}; an enumeration value
// its integer; a null null; other integers and booleans as themselves; strings, Chars and
// Decimals as strings. An object referred to more than once is printed where it is first met,
// with "$id", and as {"$ref": id} after that.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/player_manager.h"
#include "persistence/nrbf/graph.h"
#include "persistence/settings_game.h"

namespace save {

std::string GraphToJson(const nrbf::Graph& graph);

// One of the two records, read from the form above (its root's "$class" says which). Members
// the JSON lacks keep the defaults of an empty record; keys the record does not know are
// skipped and listed in `skipped`. A float may also be a plain number; when "r" and "bits"
// disagree, "r" was edited and wins.
struct JsonRecord {
    std::unique_ptr<PlayerManager> player;
    std::unique_ptr<SettingsGame> settings;
    std::vector<std::string> skipped;
    std::string error;  // empty on success
};
JsonRecord RecordFromJson(std::string_view text);

}  // namespace save
