// The ranking service's client: the shared board of every player, with this device's runs
// kept as the offline view. The player's identity (a random id and secret, made at the first
// start) and chosen name live in "ranking.json" in the data directory, readable by its owner
// only; the secret never leaves the device (the service gets its hash) and is never logged.
// Scores go out on a worker thread: queued in "ranking-queue.json" while the service cannot be
// reached and sent later in order; one the service refuses is logged and dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_get.h"
#include "services/local_ranking.h"
#include "services/ranking_source.h"

class OnlineRanking final : public RankingSource {
public:
    static constexpr const char* kFileName = "ranking.json";
    static constexpr const char* kQueueFileName = "ranking-queue.json";
    static constexpr int kTopCount = 20;
    static constexpr int kAroundCount = 2;

    // Reads (or makes) the identity in `dataDir` and starts the worker. `url` is the service's
    // address; empty takes the one stored in ranking.json ("url"), and with none the board
    // answers NoService.
    OnlineRanking(std::filesystem::path dataDir, std::string url, engine::HttpLimits limits = DefaultLimits());
    // Stops the worker, cancelling a request under way. Queued scores stay in the queue file
    // for the next run.
    ~OnlineRanking() override;
    OnlineRanking(const OnlineRanking&) = delete;
    OnlineRanking& operator=(const OnlineRanking&) = delete;

    std::vector<RecordedRun> Runs() override { return local_.Runs(); }
    // Keeps the run on this device and queues its score for the service.
    bool RecordRun(const RecordedRun& run) override;
    void RequestBoard(std::function<void(RankingBoard)> done) override;
    std::string DisplayName() override;
    void SetDisplayName(const std::string& name) override;

    const std::string& url() const { return url_; }
    std::string playerId() const;
    // Scores waiting to be sent.
    std::size_t QueuedCount();
    // Asks the worker to try the service again now (after a failure it waits a while).
    void RetryNow();
    // Waits until the worker has nothing it can do now: the queue sent or waiting for a retry
    // (tests). False when `limit` passed first.
    bool WaitUntilSettled(std::chrono::milliseconds limit);

    static engine::HttpLimits DefaultLimits();

private:
    struct Submission {
        std::int64_t score = 0;
        std::int32_t level = 0;
    };
    enum class Sent { Accepted, Refused, Later };

    void Run();
    bool Step(std::unique_lock<std::mutex>& lock);
    void Pump();
    bool HasWorkLocked() const;
    static void MainThreadPost(std::function<void(RankingBoard)> done, RankingBoard board);
    void LoadIdentity();
    std::string IdentityTextLocked() const;
    std::string QueueTextLocked() const;
    void WriteFile(const char* name, const std::string& text) const;
    bool EnsureRegistered();
    bool SendName();
    Sent Send(const Submission& s);
    RankingBoard FetchBoard();
    engine::HttpResponse Post(const std::string& path, const std::string& body, bool sign);
    void NoteFailure(const std::string& what);

    std::filesystem::path dir_;
    std::string url_;
    engine::HttpLimits limits_;
    LocalRanking local_;

    std::mutex mutex_;
    std::condition_variable wake_, settled_;
    std::string id_, secret_, name_, sentName_;
    bool registered_ = false;
    std::deque<Submission> queue_;
    std::deque<std::function<void(RankingBoard)>> boardRequests_;
    bool queueDirty_ = false, identityDirty_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    bool retryNow_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    int failures_ = 0;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};
