/*
 * Converts between calendar instants and fixed-layout text. Parsing goes in two stages: the date
 * is scanned first and yields the offset where the time begins, then the remainder is tried with
 * seconds and, failing that, without. The numbers are range-checked before a DateTime is built
 * from them.
 */
#include "platform/utc_text.h"

#include <cstdio>

namespace engine {
namespace {

// The month is checked before it indexes the table. February gains a day in leap years: 2024
// allows 29, while 1900, divisible by 100 but not by 400, stops at 28.
bool DaysOk(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::string UtcText(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return text;
}

std::optional<DateTime> ParseUtcText(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail[4] = {};
    int used = 0;
    const int got = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used);
    if (got != 3) return std::nullopt;
    std::string rest = text.substr(static_cast<std::size_t>(used));
    if (!rest.empty()) {
        int n = std::sscanf(rest.c_str(), "T%2d:%2d:%2d%3s", &h, &mi, &s, tail);
        if (n < 3) {
            s = 0;
            n = std::sscanf(rest.c_str(), "T%2d:%2d%3s", &h, &mi, tail);
            if (n < 2) return std::nullopt;
        }
        // Up to three trailing characters are captured, so "Zx" is rejected and not read as "Z".
        if (tail[0] != '\0' && std::string(tail) != "Z") return std::nullopt;
    }
    if (!DaysOk(y, mo, d) || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return DateTime::FromCalendar(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

}  // namespace engine
