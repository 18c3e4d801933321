// Analytics: the event-logging service and the design-event SDK as local stand-ins that
// record every event in the analytics file, the game's one-line event call
// (CindralInit::RegisterEvent) and the SDK's start-up component (InitTally).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "services/remote_config.h"

// One named parameter of an event: an integer or a text.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, std::string> value;

    AnalyticsParameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

// The event-logging service. Each event becomes the line
//   {"time":"2025-01-01T12:00:00.000Z","name":"LoadGame","parameters":{"Value":1}}
// with the device's UTC time. Nothing comes back to the game, and nothing here waits for
// the disk or fails the caller.
class AnalyticsService {
public:
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
};

// The design-event SDK. A design event is its identifier alone:
//   {"time":"2025-01-01T12:00:00.000Z","design":"UncoveredFloor_3"}
class DesignEventSdk {
public:
    // Starts the SDK for this app run (InitTally calls it once).
    static void Initialize();
    static void NewDesignEvent(std::string_view eventId);
};

// The component that starts the analytics and remote-configuration service
// (services/remote_config.h), fetches and activates the remote values at every start of the
// main scene, and ten seconds after it is made applies "Banner" to the advert manager.
// Logging an event needs no instance.
class CindralInit : public engine::Component {
public:
    // One event `name` with one integer parameter, sent at once.
    static void RegisterEvent(const std::string& name, const std::string& parameter, std::int32_t valueOfParameter);

    // The answer of the service's start-up check; "unspecified problem" until it comes.
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    void Awake() override;
    void Start() override;

    // Logs "Fetching data..." and fetches with no caching; the completion runs on the main
    // thread, logs how it went and activates the values of a successful fetch.
    void FetchCindral();
    // Reads the activated "Banner" and hands it to the advert manager, if there is one.
    void LoadAndShowData();
    // Waits `time` seconds of game time, then LoadAndShowData.
    engine::Routine ExecuteLoadAndShowDataAfterTime(float time);

private:
    void OnFetchComplete(FetchTask task);
    engine::RoutineHandle bannerTask_;
};

// The design-event SDK's start-up component, in the first scene. The first one survives
// scene loads; a later copy removes itself (the component only, not its object). The SDK
// is initialised before the first frame of the first copy, once per app run.
class InitTally : public engine::Component {
public:
    static inline InitTally* _instance = nullptr;
    static inline bool isInitialized = false;

    ~InitTally() override;
    void Awake() override;
    void Start() override;
};
