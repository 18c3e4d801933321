// The remote-configuration service: a small JSON object of values ({"Banner": true}) fetched
// over HTTP(S) on a worker thread, kept in the data directory (remote-config.json) and read
// by the game only once activated. Main thread only, except where a comment says otherwise.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/http_get.h"

enum class DependencyStatus { Available, UnavailableOther };
// "Available", "UnavailableOther".
const char* DependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending, NoFetchYet };
enum class FetchFailureReason { Unknown, Error, Throttled };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Unknown;
    engine::DateTime throttledEndTime;  // UTC; meaningful after a throttled fetch
    engine::DateTime fetchTime;         // UTC time of the last successful fetch
};

// How a fetch task ended, as its completion sees it.
struct FetchTask {
    bool isCanceled = false;
    bool isFaulted = false;
};

class RemoteConfig {
public:
    static constexpr const char* kFileName = "remote-config.json";
    // A throttled answer without a usable Retry-After waits this long.
    static constexpr long kDefaultThrottleSeconds = 60;
    // The values the game keeps of a fetched document (its top-level booleans, what GetBool
    // reads); nullopt with `problem` filled when the body is not a JSON object (nested
    // deeper than any JSON the game reads counts as not one).
    static std::optional<nlohmann::json> ReadDocument(std::string_view body, std::string& problem);
    // The longest wait a server's Retry-After is taken for (a day).
    static constexpr long kLongestThrottleSeconds = 24 * 60 * 60;

    // The address to fetch from; empty (the default) fetches nothing and fails like a start
    // without network. An address set here wins over the one stored in the file's
    // "remote_config_url".
    static void SetUrl(std::string url);
    static std::string Url();
    // Time-outs and the size limit of a fetch (tests shorten them).
    static void SetLimits(const engine::HttpLimits& limits);

    // Reads remote-config.json of the current data directory: the activated values, the
    // last fetched ones, the fetch time and the throttle end. A damaged file is logged,
    // renamed aside and read as empty.
    static void Load();

    // The service's own start-up check; `answer` runs on the main thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool AnalyticsCollectionEnabled();

    // Starts a fetch on a worker thread; `done` runs on the main thread's queue when it
    // ends. A fetch is answered from the last one when that one succeeded less than
    // `cacheExpirationSeconds` ago, and not sent at all while a throttle lasts. A second call
    // while one is under way ends at once with the status Pending.
    static void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTask)> done);
    static ConfigInfo Info();
    // Makes the last fetched values the activated ones and writes the file.
    static void ActivateAsync();
    // An activated boolean; false when missing or of another type.
    static bool GetBool(std::string_view key);

    // Cancels a fetch under way and waits for its thread (end of the program, tests). Its
    // completion, if still queued, does nothing.
    static void Shutdown();
    // Shutdown, then forgets every value and setting in memory.
    static void ResetForTests();
};
