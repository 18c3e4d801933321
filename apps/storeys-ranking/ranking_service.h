// The ranking service: HTTP/JSON routes over the Redis store. It keeps no state of its own,
// so any number of copies can stand behind one load balancer.
//
//   POST /v1/players        {"id","key","name"}: registers a new id with the hash of its
//                           secret; for a known id, a signed request changes the name
//   POST /v1/scores         {"score","level"}, signed: the player's score, never lower, never
//                           faster than the game allows
//   GET  /v1/top?n=         the best n players (n at most 100)
//   GET  /v1/around/{id}?n= the player's rank and the n players above and below
//
// Errors are {"error": code, "message": text} with the matching HTTP status.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apps/storeys-ranking/ranking_store.h"

namespace ranking {

struct ServiceSettings {
    RedisAddress redis;
    std::string listenHost = "127.0.0.1";
    int listenPort = 8090;  // 0: any free port (tests)
    int threads = 32;
    std::size_t maxBodyBytes = 4096;
    std::chrono::seconds clientTimeout{5};      // to read a request or write an answer
    std::int64_t signatureWindowSeconds = 300;  // a signature's time may be this far off
    std::int64_t requestsPerAddressPerMinute = 1200;
    std::int64_t writesPerPlayerPerMinute = 30;
    std::string board = "all";
    // Milliseconds since the Unix epoch; tests move it by hand.
    std::function<std::int64_t()> now;
};

class RankingService {
public:
    explicit RankingService(ServiceSettings settings);
    ~RankingService();
    RankingService(const RankingService&) = delete;
    RankingService& operator=(const RankingService&) = delete;

    // Binds the listening address; the port (the one chosen, for port 0), or -1 when it
    // cannot be bound.
    int Bind();
    // Serves until Stop(); false when it could not serve.
    bool Serve();
    void Stop();
    // Whether Serve() is accepting connections.
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ranking
