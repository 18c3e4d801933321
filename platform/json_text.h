// JSON text read into a document without exceptions: the document, or where and why the
// text is not valid JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// How deep arrays and objects may nest in any JSON the game reads. Its own files are a few
// levels deep; a document nested thousands deep would only exhaust the stack of whatever
// walks it (writing it out, comparing it) later.
constexpr int kMaxJsonDepth = 64;

// The document of `text`; nullopt when the text is not valid JSON or nests deeper than
// kMaxJsonDepth, with `problem` saying why and where ("at line 3, column 12: number
// overflow parsing '1e400'"). Every kind of error the library knows is caught, a number too
// large for a double included.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem);
// The same for readers that want a discarded document rather than a reason.
nlohmann::json ParseJson(std::string_view text);

// Why and where `text` is not valid JSON, in the words ParseJson uses; for readers that parse
// in their own way. Builds no document, so any depth is safe.
std::string JsonProblem(std::string_view text);

}  // namespace engine
