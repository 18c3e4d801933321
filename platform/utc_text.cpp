// UTC instants as text, read with the C library's strptime and checked with timegm.
#include "platform/utc_text.h"

#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// The rest of the text after strptime read `format` at `at`, or null when it did not match.
const char* Read(const char* at, const char* format, std::tm& tm) {
    return at == nullptr ? nullptr : ::strptime(at, format, &tm);
}

// True for four digits, a dash, two digits, a dash, two digits: strptime alone would take
// "25-1-1" or a five-digit year.
bool DateShaped(const std::string& text) {
    if (text.size() < 10) return false;
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
    }
    return true;
}

}  // namespace

std::string UtcText(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return text;
}

std::optional<DateTime> ParseUtcText(const std::string& text) {
    if (!DateShaped(text)) return std::nullopt;
    std::tm tm{};
    const char* rest = Read(text.c_str(), "%Y-%m-%d", tm);
    if (rest != nullptr && *rest == 'T') {
        std::tm withSeconds = tm;
        if (const char* after = Read(rest, "T%H:%M:%S", withSeconds)) {
            tm = withSeconds;
            rest = after;
        } else {
            rest = Read(rest, "T%H:%M", tm);
        }
        if (rest != nullptr && *rest == 'Z') ++rest;
    }
    if (rest == nullptr || *rest != '\0' || tm.tm_sec > 59) return std::nullopt;
    // timegm carries a day past the month's end (30 February) into the next month: a date
    // that does not exist comes back different.
    const std::tm asked = tm;
    const std::time_t seconds = ::timegm(&tm);
    std::tm back{};
    if (seconds == static_cast<std::time_t>(-1) || ::gmtime_r(&seconds, &back) == nullptr) return std::nullopt;
    if (back.tm_year != asked.tm_year || back.tm_mon != asked.tm_mon || back.tm_mday != asked.tm_mday ||
        back.tm_hour != asked.tm_hour || back.tm_min != asked.tm_min || back.tm_sec != asked.tm_sec ||
        back.tm_year + 1900 < 1) {
        return std::nullopt;
    }
    return DateTime::FromCalendar(back.tm_year + 1900, back.tm_mon + 1, back.tm_mday, back.tm_hour, back.tm_min,
                                  back.tm_sec, DateTimeKind::Utc);
}

}  // namespace engine
