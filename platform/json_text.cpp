// Parsing JSON without exceptions, and finding the line and column of the first error.
#include "platform/json_text.h"

#include <algorithm>

namespace engine {
namespace {

using Json = nlohmann::json;

// Reads the text once more to learn where and why it fails; builds nothing.
class ErrorLocator final : public nlohmann::json_sax<Json> {
public:
    std::size_t position = 0;
    std::string message;

    // Returning true from the value handlers lets the parser carry on; the values themselves are
    // dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse at the first error, so position and message describe the
    // earliest problem. The message is copied because the exception is only borrowed for this
    // call.
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& error) override {
        position = at;
        message = error.what();
        return false;
    }
};

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string WithoutTag(std::string text) {
    // Text that does not open with a bracketed tag is returned unchanged.
    if (const auto end = text.find("] "); !text.empty() && text.front() == '[' && end != std::string::npos) {
        text.erase(0, end + 2);
    }
    return text;
}

// Line and column count from 1, and the column counts bytes, not characters. For "ab\ncd" and
// position 5, one line break precedes, so the line is 2; that line starts at offset 3, so the
// column is 5 - 3 = 2.
std::string Where(std::string_view text, std::size_t position) {
    const std::string_view before = text.substr(0, std::min(position, text.size()));
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const auto lineStart = before.rfind('\n');
    const auto column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the text first opens an array or object deeper than kMaxJsonDepth (outside
// strings), or npos. A scan of the bytes: no document is built and nothing recurses.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& problem) {
    if (const std::size_t at = TooDeepAt(text); at != std::string_view::npos) {
        problem = "not accepted: nested more than " + std::to_string(kMaxJsonDepth) + " levels deep " + Where(text, at);
        return std::nullopt;
    }
    try {
        Json document = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (!document.is_discarded()) return document;
    } catch (const Json::exception&) {
    }
    problem = JsonProblem(text);
    return std::nullopt;
}

Json ParseJson(std::string_view text) {
    std::string problem;
    std::optional<Json> document = ParseJson(text, problem);
    return document ? std::move(*document) : Json(Json::value_t::discarded);
}

std::string JsonProblem(std::string_view text) {
    try {
        ErrorLocator locator;
        // A true result means this pass found nothing wrong, so there is no position or message to
        // add.
        if (Json::sax_parse(text.begin(), text.end(), &locator)) return "not valid JSON";
        std::string message = WithoutTag(locator.message);
        // Syntax errors name their line and column themselves; other errors get them here.
        if (message.rfind("parse error at line", 0) == 0) return "not valid JSON: " + message;
        // A number too large for a double takes this path: the library's message for it names no
        // place, so Where works one out from the position the locator kept.
        return "not valid JSON " + Where(text, locator.position) + ": " + message;
    } catch (const Json::exception& error) {
        return "not valid JSON: " + WithoutTag(error.what());
    }
}

}  // namespace engine
