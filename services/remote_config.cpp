// The remote-configuration service: the worker thread does the transfer only; every change
// of state, and the file, happens on the main thread when its result is drained.
#include "services/remote_config.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/paths.h"

namespace {

using engine::Log;
using nlohmann::json;

// The file holds a few values and two times; anything much larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

struct State {
    std::string urlOverride;
    std::string storedUrl;
    engine::HttpLimits limits;
    json activated = json::object();
    json fetched = json::object();
    ConfigInfo info;
    std::string throttledUrl;  // the address whose server asked to wait until throttledEndTime
    bool analytics = false;
    // The worker and its cancel flag; `generation` tells a stale completion from a live one.
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::uint64_t generation = 0;
    bool fetching = false;
};

State& S() {
    static State state;
    return state;
}

std::filesystem::path FilePath() { return engine::Paths::DataDirectory() / RemoteConfig::kFileName; }

// Ticks of 0 mark a time that is not set. It is stored as 0, which FromUnix turns back into an
// unset time.
std::int64_t ToUnix(const engine::DateTime& t) { return t.ticks == 0 ? 0 : t.ToUnixSeconds(); }
// Anything but a positive integer gives an unset time: null for a missing key, a text, 12.5 or -3.
engine::DateTime FromUnix(const json& value) {
    if (!value.is_number_integer() || value.get<std::int64_t>() <= 0) return {};
    return engine::DateTime::FromUnixSeconds(value.get<std::int64_t>());
}

// The values the game reads (GetBool): the document's top-level booleans. Nothing else is
// kept, so what is stored stays small and flat whatever a server sends.
json UsedValues(const json& document) {
    json values = json::object();
    if (!document.is_object()) return values;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it->is_boolean()) values[it.key()] = *it;
    }
    return values;
}

void Save() {
    State& s = S();
    json file = json::object();
    if (!s.storedUrl.empty()) file["remote_config_url"] = s.storedUrl;
    file["activated"] = s.activated;
    file["fetched"] = s.fetched;
    file["fetchTime"] = ToUnix(s.info.fetchTime);
    file["throttledUntil"] = ToUnix(s.info.throttledEndTime);
    if (!s.throttledUrl.empty()) file["throttledUrl"] = s.throttledUrl;
    std::string error;
    const std::string text = file.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    // What the next start would refuse to read is not written: the values still serve this run.
    if (text.size() > kMaxFileBytes) {
        Log::Warning("Remote config: the values take " + std::to_string(text.size()) + " bytes, more than the " +
                     std::to_string(kMaxFileBytes) + " kept; " + FilePath().string() + " stays as it was");
        return;
    }
    if (!engine::WriteFileAtomically(FilePath(), text, &error)) {
        Log::Warning("Remote config: cannot write " + FilePath().string() + ": " + error);
    }
}

// The defaults describe a plain failure, so an early return in Fetch sets only what differs from
// that.
struct Outcome {
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    json values;
    long throttleSeconds = 0;
    bool cancelled = false;
    std::string message;  // logged on the main thread
    bool warn = true;     // as a warning, else as information
};

// Runs on the worker thread: the transfer and the reading of the answer, nothing shared.
Outcome Fetch(const std::string& url, const engine::HttpLimits& limits, const std::atomic<bool>& cancel) {
    Outcome out;
    if (url.empty()) {
        out.message = "no address is set; the values stay as they are";
        out.warn = false;
        return out;
    }
    const engine::HttpResponse r = engine::HttpGet(url, limits, &cancel);
    using O = engine::HttpResponse::Outcome;
    if (r.outcome == O::Cancelled) {
        out.cancelled = true;
        return out;
    }
    if (r.outcome != O::Completed) {
        out.message = "fetching " + url + " failed: " + r.error;
        return out;
    }
    if (r.status == 429) {
        out.reason = FetchFailureReason::Throttled;
        // A server's wait is honoured up to a day: a longer one would switch the values off
        // for good.
        out.throttleSeconds = std::clamp(r.retryAfterSeconds.value_or(RemoteConfig::kDefaultThrottleSeconds), 0L,
                                         RemoteConfig::kLongestThrottleSeconds);
        return out;
    }
    if (r.status < 200 || r.status > 299) {
        out.message = url + " answered HTTP " + std::to_string(r.status);
        return out;
    }
    std::string problem;
    std::optional<json> values = RemoteConfig::ReadDocument(r.body, problem);
    if (!values) {
        out.message = "the document at " + url + " is " + problem + "; it is ignored";
        return out;
    }
    out.status = LastFetchStatus::Success;
    out.values = std::move(*values);
    return out;
}

void JoinWorker() {
    State& s = S();
    // join() throws on a thread that is not joinable, so the test lets callers come here with no
    // worker started or with one already joined.
    if (s.worker.joinable()) s.worker.join();
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

std::optional<json> RemoteConfig::ReadDocument(std::string_view body, std::string& problem) {
    std::optional<json> document = engine::ParseJson(body, problem);
    if (document && !document->is_object()) problem = "not a JSON object";
    if (!document || !document->is_object()) return std::nullopt;
    return UsedValues(*document);
}

void RemoteConfig::SetUrl(std::string url) { S().urlOverride = std::move(url); }
std::string RemoteConfig::Url() { return S().urlOverride.empty() ? S().storedUrl : S().urlOverride; }
void RemoteConfig::SetLimits(const engine::HttpLimits& limits) { S().limits = limits; }

void RemoteConfig::Load() {
    State& s = S();
    s.activated = json::object();
    s.fetched = json::object();
    s.storedUrl.clear();
    s.info.fetchTime = {};
    s.info.throttledEndTime = {};
    s.throttledUrl.clear();
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::string problem;
    engine::ReadFailure failure = engine::ReadFailure::None;
    const auto text = engine::ReadWholeFile(path, &problem, kMaxFileBytes, &failure);
    json file = text ? engine::ParseJson(*text) : json();
    if (!text || file.is_discarded() || !file.is_object()) {
        Log::Warning("Remote config: " + (text ? path.string() + " is not a JSON object" : problem) +
                     "; starting without stored values");
        // Set aside only what was read and found damaged (or too large); a file that could
        // not be opened just now stays for the next start.
        if (text || failure == engine::ReadFailure::Unsuitable) {
            std::filesystem::rename(path, path.string() + ".damaged", ec);
        }
        return;
    }
    if (file.contains("activated") && file["activated"].is_object()) s.activated = UsedValues(file["activated"]);
    if (file.contains("fetched") && file["fetched"].is_object()) s.fetched = UsedValues(file["fetched"]);
    if (file.contains("remote_config_url") && file["remote_config_url"].is_string()) {
        s.storedUrl = file["remote_config_url"].get<std::string>();
    }
    s.info.fetchTime = FromUnix(file.value("fetchTime", json()));
    s.info.throttledEndTime = FromUnix(file.value("throttledUntil", json()));
    if (file.contains("throttledUrl") && file["throttledUrl"].is_string()) {
        s.throttledUrl = file["throttledUrl"].get<std::string>();
    }
    // A wait stored by an older game, or under a clock that was far ahead, ends within a day.
    const engine::DateTime latest = engine::DateTime::UtcNow().AddSeconds(RemoteConfig::kLongestThrottleSeconds);
    if (s.info.throttledEndTime.ticks > latest.ticks) s.info.throttledEndTime = latest;
}

void RemoteConfig::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> answer) {
    // libcurl is linked in; there is nothing to fetch or repair on the desktop.
    engine::MainThreadQueue::Post([answer = std::move(answer)] {
        if (answer) answer(DependencyStatus::Available);
    });
}

void RemoteConfig::SetAnalyticsCollectionEnabled(bool enabled) { S().analytics = enabled; }
bool RemoteConfig::AnalyticsCollectionEnabled() { return S().analytics; }

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTask)> done) {
    State& s = S();
    auto finish = [done = std::move(done)](FetchTask task) {
        if (done) done(task);
    };
    if (s.fetching) {
        engine::MainThreadQueue::Post([finish] { finish({}); });
        return;
    }
    const engine::DateTime now = engine::DateTime::UtcNow();
    s.info.lastFetchStatus = LastFetchStatus::Pending;
    // A server's wait holds for that server only: another address is asked at once.
    if (s.info.throttledEndTime.ticks != 0 && s.throttledUrl != Url()) s.info.throttledEndTime = {};
    if (s.info.throttledEndTime.ticks != 0 && now.SecondsSince(s.info.throttledEndTime) < 0) {
        s.info.lastFetchStatus = LastFetchStatus::Failure;
        s.info.lastFetchFailureReason = FetchFailureReason::Throttled;
        engine::MainThreadQueue::Post([finish] { finish({.isFaulted = true}); });
        return;
    }
    if (cacheExpirationSeconds > 0 && s.info.fetchTime.ticks != 0 &&
        now.SecondsSince(s.info.fetchTime) < cacheExpirationSeconds) {
        s.info.lastFetchStatus = LastFetchStatus::Success;
        engine::MainThreadQueue::Post([finish] { finish({}); });
        return;
    }
    JoinWorker();
    s.fetching = true;
    s.cancel = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t generation = ++s.generation;
    auto fetch = [url = Url(), limits = s.limits, cancel = s.cancel, generation, finish] {
        Outcome out = Fetch(url, limits, *cancel);
        engine::MainThreadQueue::Post([out = std::move(out), url, generation, finish] {
            State& st = S();
            if (generation != st.generation) return;  // shut down meanwhile
            if (!out.message.empty()) (out.warn ? Log::Warning : Log::Info)("Remote config: " + out.message);
            JoinWorker();
            st.fetching = false;
            st.info.lastFetchStatus = out.status;
            st.info.lastFetchFailureReason = out.reason;
            const engine::DateTime now = engine::DateTime::UtcNow();
            if (out.status == LastFetchStatus::Success) {
                st.fetched = out.values;
                st.info.fetchTime = now;
                st.info.throttledEndTime = {};
                Save();
            } else if (out.reason == FetchFailureReason::Throttled) {
                st.info.throttledEndTime = now.AddSeconds(static_cast<double>(out.throttleSeconds));
                st.throttledUrl = url;
                Save();
            }
            finish({.isCanceled = out.cancelled, .isFaulted = out.status != LastFetchStatus::Success});
        });
    };
#ifdef STOREYS_SINGLE_THREADED
    fetch();  // a build without threads fetches here; the answer still arrives on the queue
#else
    s.worker = std::thread(std::move(fetch));
#endif
}

ConfigInfo RemoteConfig::Info() { return S().info; }

void RemoteConfig::ActivateAsync() {
    State& s = S();
    // A copy: `fetched` stays, so activating twice gives the same values. With nothing fetched or
    // loaded, the activated values become empty.
    s.activated = s.fetched;
    Save();
}

bool RemoteConfig::GetBool(std::string_view key) {
    const json& values = S().activated;
    const auto it = values.find(std::string(key));
    return it != values.end() && it->is_boolean() && it->get<bool>();
}

void RemoteConfig::Shutdown() {
    State& s = S();
    if (s.cancel) s.cancel->store(true);
    JoinWorker();
    // Raised after the join, when the worker can post nothing more. A completion queued with
    // generation 3 then meets 4 and returns, so its `done` is not called.
    ++s.generation;
    s.fetching = false;
}

void RemoteConfig::ResetForTests() {
    Shutdown();
    State& s = S();
    s.urlOverride.clear();
    s.storedUrl.clear();
    s.limits = {};
    s.activated = json::object();
    s.fetched = json::object();
    s.info = {};
    s.throttledUrl.clear();
    s.analytics = false;
}
