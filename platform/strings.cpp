// Small text helpers.
#include "platform/strings.h"

#include <cctype>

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
    std::size_t i = 0;
    for (const std::string& value : values) {
        const std::string place = "{" + std::to_string(i++) + "}";
        if (auto at = text.find(place); at != std::string::npos) text.replace(at, place.size(), value);
    }
    return text;
}

}  // namespace engine
