// Small text helpers.
#include "platform/strings.h"

#include <cctype>
#include <vector>

namespace engine {

std::string TwoDigits(std::int64_t value) {
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return value < 0 ? "-" + digits : digits;
}

std::string CountdownText(double secondsLeft) {
    if (!(secondsLeft > 0 && secondsLeft < 2'147'483'647.0)) return "0:00:00";
    const auto whole = static_cast<std::int64_t>(secondsLeft);
    return std::to_string(whole / 3600) + ":" + TwoDigits(whole / 60 % 60) + ":" + TwoDigits(whole % 60);
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Filled(std::string text, std::initializer_list<std::string> values) {
    // One pass over the text, so that a value holding "{1}" is not filled in turn.
    std::string out;
    out.reserve(text.size());
    std::vector<bool> used(values.size(), false);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            text[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '0');
            if (n < values.size() && !used[n]) {
                used[n] = true;
                out += *(values.begin() + n);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace engine
