// The service's routes, its limits and its JSON errors, on cpp-httplib.
#include "apps/storeys-ranking/ranking_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "apps/storeys-ranking/ranking_rules.h"
#include "platform/request_signing.h"

namespace ranking {
namespace {

using nlohmann::json;

// CountParameter is the one reader of this bound, but GetTop and GetAround spell out 100 in their
// error texts, and CountParameter takes three digits at most, so a larger limit touches all of
// them.
constexpr int kMaxListed = 100;

// Wall-clock time, because it is compared with the times clients sign and is stored in Redis,
// where other copies of the service read it.
std::int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Fail(httplib::Response& res, int status, const char* code, const std::string& message) {
    res.status = status;
    res.set_content(json{{"error", code}, {"message", message}}.dump(), "application/json");
}

void Unavailable(httplib::Response& res) {
    res.set_header("Retry-After", "1");
    Fail(res, 503, "unavailable", "the ranking's store cannot be reached; try again shortly");
}

json PlayerJson(const RankedPlayer& p) {
    return {{"id", p.id}, {"name", p.name}, {"score", p.score}, {"rank", p.rank}};
}

// Starts from json::array() so that an empty board is sent as [] and not as null.
json SliceJson(const BoardSlice& slice) {
    json players = json::array();
    for (const auto& p : slice.players) players.push_back(PlayerJson(p));
    json out{{"players", players}, {"total", slice.total}};
    return out;
}

// The integer member `name` within [low, high].
std::optional<std::int64_t> IntegerMember(const json& body, const char* name, std::int64_t low, std::int64_t high) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    // A value above the signed range would turn negative in get<std::int64_t>():
    // 18446744073709551615 would read as -1. The comparison is therefore made unsigned first,
    // which needs `high` to be zero or more. A number written as 5.0 is a float to the parser and
    // was refused above.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return std::nullopt;
    const auto v = it->get<std::int64_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
}

// The `n` query parameter: 1 to kMaxListed, `fallback` when absent.
std::optional<int> CountParameter(const httplib::Request& req, int fallback) {
    if (!req.has_param("n")) return fallback;
    const std::string text = req.get_param_value("n");
    // Checking for one to three digits first means std::stoi can neither throw nor overflow. "007"
    // gives 7, while "+5", "1000" and an empty n= are refused; an empty value does not fall back
    // to the default.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > kMaxListed) return std::nullopt;
    return n;
}

}  // namespace

// Shared by all worker threads. The settings stay fixed after construction, and each mutex guards
// the members declared after it. The route handlers capture `this`, so the object must stay at one
// address, which the service's unique_ptr gives it.
struct RankingService::Impl {
    ServiceSettings settings;
    RankingStore store;
    httplib::Server server;
    // At 32 characters for an id and 64 for a key, a full map holds about 19 MB of text, plus the
    // containers' own overhead.
    static constexpr std::size_t kKeptKeys = 200000;
    // Set by the socket options callback during binding and read by Bind(); -1 until a socket has
    // been made.
    int listenFd = -1;
    std::mutex logMutex;
    std::chrono::steady_clock::time_point lastUnavailableLine{};
    long unavailableSinceLine = 0;
    std::mutex keysMutex;
    std::unordered_map<std::string, std::string> keys;

    // `settings` must stay declared before `store`: members are built in that order, and the store
    // reads the settings member because `s` has been moved from by then. The store gets as many
    // connections as there are worker threads.
    explicit Impl(ServiceSettings s)
        : settings(std::move(s)), store(settings.redis, static_cast<std::size_t>(settings.threads)) {
        if (!settings.now) settings.now = SystemNowMs;
        Routes();
    }

    void Log(const std::string& line) { std::fprintf(stderr, "storeys-ranking: %s\n", line.c_str()); }

    // While Redis is away every request fails alike: one line a second says so, with a count.
    void LogUnavailable() {
        // The store keeps its last error per thread, so this has to run on the thread whose call
        // failed. Refused() does so straight after that call.
        const std::string why = store.lastError();
        std::lock_guard lock(logMutex);
        const auto now = std::chrono::steady_clock::now();
        // Failures within a second of the last line are only counted. If 40 more follow it in that
        // second, the next line printed ends with "(and 40 more requests refused)" and the count
        // starts again at 0.
        if (now - lastUnavailableLine < std::chrono::seconds(1)) {
            ++unavailableSinceLine;
            return;
        }
        Log("Redis cannot be reached: " + why +
            (unavailableSinceLine > 0 ? " (and " + std::to_string(unavailableSinceLine) + " more requests refused)" : ""));
        lastUnavailableLine = now;
        unavailableSinceLine = 0;
    }

    // The "address:" prefix keeps these counters apart from the "player:" ones, as the store
    // builds the Redis key from this text and the minute.
    Limit AddressLimit(const httplib::Request& req) const {
        return {"address:" + req.remote_addr, settings.requestsPerAddressPerMinute};
    }

    void Limited(httplib::Response& res) {
        // The store counts per whole minute of the clock, so the wait is what remains of the
        // current one: at 125000 ms, 125 % 60 is 5 and the header says 55. The value runs from 1
        // to 60.
        res.set_header("Retry-After", std::to_string(60 - settings.now() / 1000 % 60));
        Fail(res, 429, "rate_limited", "too many requests; wait a minute");
    }

    // Writes the answer for an outcome that refuses the request; false for Done.
    bool Refused(Outcome outcome, httplib::Response& res) {
        switch (outcome) {
            case Outcome::Done: return false;
            case Outcome::Limited: Limited(res); return true;
            case Outcome::Replayed: Fail(res, 409, "replayed", "this signed request was already received"); return true;
            case Outcome::Unknown:
                Fail(res, 401, "bad_signature", "the signature does not match a registered player's key");
                return true;
            case Outcome::Unavailable:
                LogUnavailable();
                Unavailable(res);
                return true;
            default: Fail(res, 500, "internal", "unexpected outcome"); return true;
        }
    }

    // The signed request's write (player, signature, limit), or nullopt with the refusal
    // written: a missing or malformed signature, a time too far from the clock, an unknown
    // player or a signature that its key did not make.
    std::optional<SignedWrite> VerifySignature(const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.get_header_value(engine::kSignaturePlayerHeader);
        const std::string time = req.get_header_value(engine::kSignatureTimeHeader);
        const std::string signature = req.get_header_value(engine::kSignatureHeader);
        // Twelve digits at most keep std::stoll below from overflowing, and the digit check keeps
        // it from throwing or accepting a sign.
        if (!IsPlayerId(id) || time.empty() || time.size() > 12 ||
            time.find_first_not_of("0123456789") != std::string::npos || signature.size() != 64) {
            Fail(res, 401, "unsigned", "the request lacks a well-formed player, time and signature");
            return std::nullopt;
        }
        const std::int64_t seconds = std::stoll(time);
        const std::int64_t now = settings.now();
        // Both ends are included: with a window of 300 and a clock at 1000000 seconds, times from
        // 999700 to 1000300 pass.
        if (seconds < now / 1000 - settings.signatureWindowSeconds || seconds > now / 1000 + settings.signatureWindowSeconds) {
            Fail(res, 401, "stale_signature", "the signature's time is too far from the service's clock");
            return std::nullopt;
        }
        // A key never changes once registered, so each copy of the service keeps the ones it
        // has read; a request of a known player then costs Redis one script.
        Limit address = AddressLimit(req);
        std::string key = CachedKey(id);
        if (key.empty()) {
            const auto admission = store.Admit(address, id, now);
            if (Refused(admission.outcome, res)) return std::nullopt;
            key = admission.key;
            // A limit of 0 tells the signed scripts to skip the address counter. Admit has just
            // counted this request, and without this line a player's first request here would
            // count twice.
            address.perMinute = 0;  // counted
            // An id without a key is not remembered, so a player who registers later is found on
            // the next request.
            if (!key.empty()) KeepKey(id, key);
        }
        const std::string expected =
            key.empty() ? std::string(64, '0') : engine::RequestSignature(key, seconds, req.method, req.path, req.body);
        // The empty key is tested first, so an unregistered id is refused without any comparison.
        // It gets the same answer as a wrong signature, and the client cannot tell the two apart.
        if (key.empty() || !engine::SameInConstantTime(expected, signature)) {
            Refused(Outcome::Unknown, res);
            return std::nullopt;
        }
        // The signature's time may be off in either direction, so the store remembers it for both
        // sides of the window: 300 becomes 600 seconds. The store's script does the replay check
        // and the player's limit, so a returned write is verified but not yet admitted.
        return SignedWrite{id, signature, static_cast<int>(2 * settings.signatureWindowSeconds),
                           {"player:" + id, settings.writesPerPlayerPerMinute}, address};
    }

    // Returns a copy, so the key stays valid after the lock is released even if KeepKey clears the
    // map. An empty string means not cached; registered keys have 64 digits and are never empty.
    std::string CachedKey(const std::string& id) {
        std::lock_guard lock(keysMutex);
        const auto it = keys.find(id);
        return it == keys.end() ? std::string() : it->second;
    }

    void KeepKey(const std::string& id, const std::string& key) {
        std::lock_guard lock(keysMutex);
        if (keys.size() >= kKeptKeys) keys.clear();  // a bound on memory; they are read again
        // Two threads may read the same key from Redis at once; emplace leaves the first entry in
        // place, and both hold the same value.
        keys.emplace(id, key);
    }

    std::optional<json> JsonBody(const httplib::Request& req, httplib::Response& res) {
        // With exceptions turned off, the parser returns a discarded value for malformed text, so
        // the client gets a 400 here and not the exception handler's 500.
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            Fail(res, 400, "bad_json", "the body is not a JSON object");
            return std::nullopt;
        }
        return body;
    }

    // Serves both registration and renaming, chosen by the signature header. The name is checked
    // first for both, so a bad one is refused before Redis is asked anything.
    void PostPlayer(const httplib::Request& req, httplib::Response& res) {
        auto body = JsonBody(req, res);
        if (!body) return;
        const auto nameIt = body->find("name");
        std::string problem;
        // The comma expression sets `problem` and then yields nullopt, so a missing name and a
        // refused one leave through the same 422.
        const auto name = nameIt != body->end() && nameIt->is_string()
                              ? CleanDisplayName(nameIt->get<std::string>(), problem)
                              : (problem = "the name is missing", std::nullopt);
        if (!name) return Fail(res, 422, "bad_name", problem);
        if (req.has_header(engine::kSignatureHeader)) {  // a known player changes its name
            // The player comes from the signed headers; an id or key in the body is ignored on
            // this path.
            const auto write = VerifySignature(req, res);
            if (!write || Refused(store.Rename(*write, *name, settings.now()), res)) return;
            res.set_content(json{{"id", write->id}, {"name", *name}}.dump(), "application/json");
            return;
        }
        const auto idIt = body->find("id");
        const auto keyIt = body->find("key");
        if (idIt == body->end() || !idIt->is_string() || !IsPlayerId(idIt->get<std::string>())) {
            return Fail(res, 400, "bad_id", "the id must be 32 lower-case hexadecimal digits");
        }
        if (keyIt == body->end() || !keyIt->is_string() || !IsSigningKey(keyIt->get<std::string>())) {
            return Fail(res, 400, "bad_key", "the key must be 64 lower-case hexadecimal digits");
        }
        const std::string id = idIt->get<std::string>();
        const Outcome outcome = store.CreatePlayer(AddressLimit(req), id, keyIt->get<std::string>(), *name, settings.now());
        if (outcome == Outcome::Exists) {
            return Fail(res, 409, "exists", "this id is registered; sign the request to change its name");
        }
        if (Refused(outcome, res)) return;
        res.status = 201;
        res.set_content(json{{"id", id}, {"name", *name}}.dump(), "application/json");
    }

    void PostScore(const httplib::Request& req, httplib::Response& res) {
        // The signature covers the raw body, so it is checked before the body is parsed. A
        // malformed body is refused before the store marks the signature as seen.
        const auto write = VerifySignature(req, res);
        if (!write) return;
        auto body = JsonBody(req, res);
        if (!body) return;
        const auto score = IntegerMember(*body, "score", 0, kMaxScore);
        const auto level = IntegerMember(*body, "level", 1, std::numeric_limits<std::int32_t>::max());
        if (!score || !level) {
            return Fail(res, 400, "bad_score",
                        "the body needs a whole \"score\" (0 to 2^53) and a whole \"level\" (1 or more)");
        }
        // The script marks the signature as seen before it judges the score, so sending the same
        // request again after a refusal gives 409 "replayed". The level fits the cast because
        // IntegerMember capped it at the int32 maximum.
        const auto answer = store.SubmitScore(*write, *score, static_cast<std::int32_t>(*level), settings.now());
        if (answer.outcome == Outcome::Lower) {
            return Fail(res, 409, "score_lower", "a score never goes down; the stored one is " + std::to_string(answer.value));
        }
        // Here answer.value is the highest score allowed now. With 1000 stored 10 seconds ago,
        // that is 1000 + 600 + 120 * 10 = 2800.
        if (answer.outcome == Outcome::TooFast) {
            return Fail(res, 422, "implausible",
                        "the score grew faster than the game allows; at most " + std::to_string(answer.value) + " now");
        }
        if (Refused(answer.outcome, res)) return;
        res.set_content(json{{"id", write->id}, {"score", answer.value}}.dump(), "application/json");
    }

    void GetTop(const httplib::Request& req, httplib::Response& res) {
        const auto n = CountParameter(req, 10);
        if (!n) return Fail(res, 400, "bad_count", "n must be a whole number from 1 to 100");
        const auto answer = store.Top(AddressLimit(req), *n, settings.now());
        if (Refused(answer.outcome, res)) return;
        res.set_content(SliceJson(answer.slice).dump(), "application/json");
    }

    // n counts players on each side, so up to 2n + 1 come back. The player third on the board with
    // n = 5 gets 8 rows: two above, itself and five below.
    void GetAround(const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1];
        if (!IsPlayerId(id)) return Fail(res, 400, "bad_id", "the id must be 32 lower-case hexadecimal digits");
        const auto n = CountParameter(req, 5);
        if (!n) return Fail(res, 400, "bad_count", "n must be a whole number from 1 to 100");
        const auto answer = store.Around(AddressLimit(req), id, *n, settings.now());
        if (Refused(answer.outcome, res)) return;
        json out = SliceJson(answer.slice);
        // An id with no score on the board is not an error: the answer is a 200 with "player"
        // null, no players and the board's total.
        out["player"] = answer.slice.player ? PlayerJson(*answer.slice.player) : json(nullptr);
        res.set_content(out.dump(), "application/json");
    }

    void Routes() {
        // The library listens with a short backlog; a burst of new connections (a load
        // balancer's, or many players at once) needs a longer one, set again after binding.
        server.set_socket_options([this](int fd) {
            const int on = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            listenFd = fd;
        });
        server.set_tcp_nodelay(true);  // an answer goes out whole, without waiting for an ACK
        server.set_payload_max_length(settings.maxBodyBytes);
        server.set_read_timeout(settings.clientTimeout);
        server.set_write_timeout(settings.clientTimeout);
        // A worker stays with its connection between requests, so this is also how many seconds an
        // idle client can hold one of the threads.
        server.set_keep_alive_timeout(5);
        server.set_keep_alive_max_count(100000);
        const auto threads = static_cast<std::size_t>(settings.threads);
        // The library takes ownership of the pool. A worker needs one Redis connection at a time,
        // which is why the store's pool has the same size.
        server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server.Post("/v1/players", [this](const httplib::Request& q, httplib::Response& r) { PostPlayer(q, r); });
        server.Post("/v1/scores", [this](const httplib::Request& q, httplib::Response& r) { PostScore(q, r); });
        server.Get("/v1/top", [this](const httplib::Request& q, httplib::Response& r) { GetTop(q, r); });
        server.Get(R"(/v1/around/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) { GetAround(q, r); });
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // The library calls this handler for the routes' own error answers too; those already
            // have a body from Fail and must be kept.
            if (!res.body.empty()) return;
            switch (res.status) {
                case 413: return Fail(res, 413, "too_large", "the body is larger than the service takes");
                case 404: return Fail(res, 404, "not_found", "no such route");
                case 405: return Fail(res, 405, "bad_method", "this route does not take that method");
                default: return Fail(res, res.status, "bad_request", "the request could not be read");
            }
        });
        server.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            Log("a request failed with an exception");
            Fail(res, 500, "internal", "the service could not answer this request");
        });
    }
};

RankingService::RankingService(ServiceSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
RankingService::~RankingService() { Stop(); }

// Must succeed before Serve(), which accepts on the socket bound here.
int RankingService::Bind() {
    const int port = impl_->settings.listenPort == 0
                         ? impl_->server.bind_to_any_port(impl_->settings.listenHost)
                         : (impl_->server.bind_to_port(impl_->settings.listenHost, impl_->settings.listenPort)
                                ? impl_->settings.listenPort
                                : -1);
    // Calling listen again on a listening socket only changes its backlog. The system may cap the
    // 1024 at its own maximum.
    if (port > 0 && impl_->listenFd >= 0) ::listen(impl_->listenFd, 1024);
    return port;
}

// Blocks the calling thread until the server stops, so Stop() has to come from another thread. A
// thread still in here uses impl_ and must have returned before the service is destroyed.
bool RankingService::Serve() { return impl_->server.listen_after_bind(); }
void RankingService::Stop() { impl_->server.stop(); }
bool RankingService::running() const { return impl_->server.is_running(); }

}  // namespace ranking
