// storeys-ranking-load: a load generator for the ranking service, for tools/ranking-load.sh.
// Each of C clients registers a player of its own, then for S seconds alternates a signed
// score submission with a read (the top ten, or the ten around its player) over one kept-alive
// connection, and notes each request's latency. Prints requests per second of each kind, the
// 50th and 99th percentile latencies and the errors. Loopback only.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/storeys-ranking/redis_link.h"
#include "platform/request_signing.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each client thread fills an element of its own and main reads them after the joins, so no lock
// is needed.
struct Samples {
    std::vector<double> submitMs, readMs;
    long errors = 0;
    std::string firstError;
};

// Sorts v in place and takes the element at index p * size, without interpolation. With 10
// samples, p = 0.5 gives index 5, and p = 0.99 gives 9.9, cut to 9, the slowest one.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Runs on its own thread: registers, spins until main sets go, then sends requests until its time
// is up. Each request waits for the answer to the one before, so a client never has two under way.
void Client(const std::string& host, int port, double seconds, std::atomic<bool>& go, Samples& out) {
    httplib::Client http(host, port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_connection_timeout(5);
    http.set_read_timeout(10);
    const std::string id = engine::HexText(*engine::RandomBytes(16));
    const std::string key = engine::SigningKeyOfSecret(engine::HexText(*engine::RandomBytes(32)));
    auto registered = http.Post("/v1/players", nlohmann::json{{"id", id}, {"key", key}, {"name", "Load " + id.substr(0, 6)}}.dump(),
                                "application/json");
    // A client that cannot register ends here with one error and no latencies, without waiting for
    // go.
    if (!registered || registered->status != 201) {
        ++out.errors;
        if (out.firstError.empty()) out.firstError = registered ? registered->body : httplib::to_string(registered.error());
        return;
    }
    while (!go) std::this_thread::yield();
    // The time runs from go, so registration is not part of it.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::int64_t score = 0;
    for (int i = 0; Clock::now() < end; ++i) {
        const auto start = Clock::now();
        const bool submit = i % 2 == 0;
        auto send = [&]() -> httplib::Result {
            // Even i submits; i = 1, 5, 9 reads the top ten and i = 3, 7, 11 the places around the
            // player.
            if (!submit) return http.Get(i % 4 == 1 ? "/v1/top?n=10" : "/v1/around/" + id + "?n=5");
            // The scores rise 1, 2, 3 while the nonces are the even i: 0, 2, 4. A failed request
            // does not bring either back, so a player sends no nonce twice.
            const std::string body = nlohmann::json{{"score", ++score}, {"level", 1}, {"nonce", i}}.dump();
            const auto time = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
            httplib::Headers headers{{engine::kSignaturePlayerHeader, id},
                                     {engine::kSignatureTimeHeader, std::to_string(time)},
                                     {engine::kSignatureHeader, engine::RequestSignature(key, time, "POST", "/v1/scores", body)}};
            // The body sent is the very string that was signed; other bytes would not match the
            // signature.
            return http.Post("/v1/scores", headers, body, "application/json");
        };
        const httplib::Result result = send();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result || result->status != 200) {
            ++out.errors;
            if (out.firstError.empty()) {
                // end minus seconds is when this client's loop began, so the text tells how far
                // into the run the failure came.
                out.firstError = std::string(submit ? "submission" : "read") + " after " +
                                 std::to_string(std::chrono::duration<double>(Clock::now() - (end - std::chrono::duration<double>(seconds))).count()) +
                                 " s, " + std::to_string(ms) + " ms: " + (result ? result->body : httplib::to_string(result.error()));
            }
            // A failed request adds no latency, so a timeout shows in the error count and not in
            // the percentiles.
            continue;
        }
        (submit ? out.submitMs : out.readMs).push_back(ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: storeys-ranking-load HOST PORT CLIENTS SECONDS\n");
        return 2;
    }
    const std::string host = argv[1];
    if (!ranking::IsLoopbackHost(host)) {
        std::fprintf(stderr, "storeys-ranking-load: loopback addresses only\n");
        return 2;
    }
    const int port = std::atoi(argv[2]);
    const int clients = std::clamp(std::atoi(argv[3]), 1, 1000);
    const double seconds = std::clamp(std::atof(argv[4]), 1.0, 600.0);
    // Sized before the first thread starts and not resized after, because the threads hold
    // references to its elements.
    std::vector<Samples> samples(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop goes on changing it; what is captured by
        // reference outlives the threads, which are joined below.
        threads.emplace_back([&, c] { Client(host, port, seconds, go, samples[static_cast<std::size_t>(c)]); });
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every player registered
    const auto start = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    // A request begun just before the deadline ends after it, so the rates divide by the time up
    // to the last join and not by SECONDS.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Samples all;
    // The latencies are pooled before the percentiles are taken, since the percentiles of single
    // clients cannot be combined into that of the whole.
    for (auto& s : samples) {
        all.submitMs.insert(all.submitMs.end(), s.submitMs.begin(), s.submitMs.end());
        all.readMs.insert(all.readMs.end(), s.readMs.begin(), s.readMs.end());
        all.errors += s.errors;
        if (all.firstError.empty()) all.firstError = s.firstError;
    }
    std::printf("clients %d, %.1f s\n", clients, elapsed);
    std::printf("submissions: %.0f/s, p50 %.2f ms, p99 %.2f ms\n", static_cast<double>(all.submitMs.size()) / elapsed,
                Percentile(all.submitMs, 0.5), Percentile(all.submitMs, 0.99));
    std::printf("reads:       %.0f/s, p50 %.2f ms, p99 %.2f ms\n", static_cast<double>(all.readMs.size()) / elapsed,
                Percentile(all.readMs, 0.5), Percentile(all.readMs, 0.99));
    std::printf("errors: %ld%s%s\n", all.errors, all.errors ? ", first: " : "", all.firstError.c_str());
    return all.errors == 0 ? 0 : 1;
}
