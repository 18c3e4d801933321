// The analytics stand-ins: events become JSON lines in the analytics file.
#include "services/analytics.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "services/analytics_file.h"

namespace {

// "2025-01-01T12:00:00.000Z" for the device's UTC time now.
std::string UtcTimestamp() {
    const engine::DateTime now = engine::DateTime::UtcNow();
    // The remainder is the part of the current second, cut down and not rounded: 0.9876 s gives
    // 987, so the field stays within three digits.
    const auto millis = static_cast<int>((now.ticks % engine::kTicksPerSecond) / engine::kTicksPerMillisecond);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second(), millis);
    return text;
}

// Texts that are not UTF-8 are written with replacement characters instead of failing.
void Write(const nlohmann::ordered_json& line) {
    // An indent of -1 keeps the whole object on one line, and JSON escapes line breaks inside
    // texts, so one event stays one line of the file.
    AnalyticsFile::Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace

void AnalyticsService::LogEvent(std::string_view name) { LogEvent(name, {}); }

void AnalyticsService::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    // The ordered variant keeps keys in the order they are added; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    line["name"] = std::string(name);
    // Set to an empty object first, so an event without parameters is written with {} and not
    // null.
    auto& values = line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        // The visit keeps each value's own type: an integer becomes a JSON number, a text a JSON
        // string. When two parameters share a name, the later one wins.
        std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
    }
    Write(line);
}

void DesignEventSdk::Initialize() { engine::Log::Info("Design events: initialised"); }

void DesignEventSdk::NewDesignEvent(std::string_view eventId) {
    nlohmann::ordered_json line;
    line["time"] = UtcTimestamp();
    line["design"] = std::string(eventId);
    Write(line);
}

void CindralInit::RegisterEvent(const std::string& name, const std::string& parameter, std::int32_t valueOfParameter) {
    AnalyticsService::LogEvent(name, {AnalyticsParameter(parameter, std::int64_t{valueOfParameter})});
}

InitTally::~InitTally() {
    // A duplicate that removed itself in Awake is destroyed too; the test keeps it from clearing
    // the survivor's pointer.
    if (_instance == this) _instance = nullptr;
}

void InitTally::Awake() {
    if (_instance != nullptr && _instance != this) {
        Destroy();
        return;
    }
    _instance = this;
    object().DontDestroyOnLoad();
}

void InitTally::Start() {
    // The flag is static, so it outlasts the instance: a new copy made after the first was
    // destroyed does not initialise the SDK again.
    if (isInitialized) return;
    DesignEventSdk::Initialize();
    isInitialized = true;
}
