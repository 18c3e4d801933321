// The ranking service in the test's process, over a RedisFixture, on a free loopback port, with
// a clock the test moves by hand; and a player that signs its requests as the game does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "apps/storeys-ranking/ranking_service.h"
#include "platform/http_request.h"
#include "tests/ranking/redis_fixture.h"

struct TestPlayer {
    std::string id, secret, name;
    std::string key() const;
    static TestPlayer Make(std::string name);
};

class ServiceFixture {
public:
    // `adjust` changes the settings before the service starts (limits; `now` emptied for the
    // system's clock, which the game signs with).
    explicit ServiceFixture(void (*adjust)(ranking::ServiceSettings&) = nullptr);
    ~ServiceFixture();

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void AdvanceSeconds(double seconds) { nowMs_ += static_cast<std::int64_t>(seconds * 1000); }
    std::int64_t nowSeconds() const { return nowMs_ / 1000; }

    // Stops serving (connections are then refused) and starts again on the same port.
    void StopService();
    void StartService();

    engine::HttpResponse Get(const std::string& path) const;
    // A request signed by `player` with its time `timeOffset` seconds from the service's clock.
    engine::HttpResponse Signed(const TestPlayer& player, const std::string& path, const std::string& body,
                                std::int64_t timeOffset = 0, const std::string& signingKey = "") const;
    engine::HttpResponse Unsigned(const std::string& path, const std::string& body) const;
    // Registers a new player with the service; fails the test when refused.
    TestPlayer Register(const std::string& name);
    engine::HttpResponse SubmitScore(const TestPlayer& player, std::int64_t score, int level = 1) const;

    RedisFixture redis;

private:
    std::atomic<std::int64_t> nowMs_{1'800'000'000'000};
    ranking::ServiceSettings settings_;
    std::unique_ptr<ranking::RankingService> service_;
    std::thread thread_;
    int port_ = -1;
};

// The body's member as text ("" when not JSON or missing), for short checks.
std::string JsonMember(const std::string& body, const char* name);
