// One HTTP(S) GET with hard limits, for the remote configuration. Blocking: call it from a
// worker thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

struct HttpLimits {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds total{10000};
    // A body longer than this ends the transfer as TooLarge.
    std::size_t maxBytes = 256 * 1024;
};

struct HttpResponse {
    enum class Outcome {
        Completed,  // an HTTP answer came; `status` says which
        Refused,    // not an http:// or https:// address; nothing was sent
        Failed,     // no answer: name lookup, connection, time-out, TLS
        TooLarge,   // the body passed HttpLimits::maxBytes
        Cancelled,  // `cancel` was set during the transfer
    };
    Outcome outcome = Outcome::Failed;
    long status = 0;
    std::string body;
    // The Retry-After header as seconds from now (either form of the header).
    std::optional<long> retryAfterSeconds;
    // What went wrong, for the log; empty on Completed.
    std::string error;
};

// Fetches `url`. Only http and https are spoken, also across redirects (at most 3). When
// `cancel` is given, setting it ends the transfer within a fraction of a second.
HttpResponse HttpGet(const std::string& url, const HttpLimits& limits, const std::atomic<bool>* cancel = nullptr);

}  // namespace engine
