// Faults under load: Redis killed and restarted (append-only file, fsync on every write), and
// the service killed with SIGKILL and started again, while players keep sending scores. The
// promise: a score the service answered 200 for is in Redis's append-only file before the
// answer, so neither kill loses it; a request without an answer is sent again by the client;
// a player's record and the board change together or not at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/storeys-ranking/redis_link.h"
#include "platform/request_signing.h"
#include "tests/ranking/service_fixture.h"

namespace {

// Puts a steady stream of rising scores on the service, kills Redis or the service in the middle,
// and compares what was acknowledged with what Redis holds. Load runs one thread per player and
// notes each score answered 200; the tests wait for a third of the scores, kill, read the
// acknowledged scores and check them with ExpectNothingLost. After the restart they join the load,
// and only then can ExpectAllArrived ask for the last score of each player. Stored reads Redis
// directly, so the checks do not depend on the service's own answers.
constexpr int kPlayers = 6;
constexpr int kScoresEach = 120;  // well inside the growth bound without moving any clock

// Players that each send the scores 1, 2, ... kScoresEach in turn, every one until it is
// answered 200 (a bounded number of tries), noting the highest acknowledged.
class Load {
public:
    using Send = std::function<engine::HttpResponse(const TestPlayer&, std::int64_t score)>;

    // acked_ takes its size from players_, which works because players_ is declared first. The
    // threads start in the body, when all the members they use exist.
    Load(std::vector<TestPlayer> players, Send send) : players_(std::move(players)), acked_(players_.size()) {
        for (std::size_t p = 0; p < players_.size(); ++p) {
            // The index and the sender are copied because the thread outlives this loop round; the
            // Load itself is shared through `this` and has to stay in place.
            threads_.emplace_back([this, p, send] {
                // One player giving up sets gaveUp_, which ends the other players' loops too once
                // their current score is settled.
                for (std::int64_t score = 1; score <= kScoresEach && !gaveUp_; ++score) {
                    int tries = 0;
                    while (send(players_[p], score).status != 200) {
                        // The 401st failure gives up, after 400 pauses of 10 ms: at least four
                        // seconds plus the time of the requests, which has to cover the restart.
                        if (++tries > 400) {
                            gaveUp_ = true;
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    // Noted only after the 200, so this never runs ahead of what the service has
                    // promised.
                    acked_[p] = score;
                    ++total_;
                }
            });
        }
    }
    // A test that returns early from a failed ASSERT still joins here; destroying a joinable
    // std::thread would end the whole program. Joining twice does no harm, as joined threads are
    // skipped.
    ~Load() { Join(); }
    void Join() {
        for (auto& t : threads_) {
            if (t.joinable()) t.join();
        }
    }
    // Waits (bounded) until `count` scores are acknowledged in all.
    bool WaitForTotal(int count) {
        // At most 2000 waits of 5 ms, so about ten seconds.
        for (int i = 0; i < 2000 && total_ < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return total_ >= count;
    }
    // The players go on while this copies, so the values are not of one instant. Each is still a
    // lower bound, since a player's scores only rise.
    std::vector<std::int64_t> Acknowledged() const {
        std::vector<std::int64_t> out;
        for (const auto& a : acked_) out.push_back(a.load());
        return out;
    }
    bool gaveUp() const { return gaveUp_; }
    const std::vector<TestPlayer>& players() const { return players_; }

private:
    std::vector<TestPlayer> players_;
    std::vector<std::atomic<std::int64_t>> acked_;
    std::atomic<int> total_{0};
    std::atomic<bool> gaveUp_{false};
    std::vector<std::thread> threads_;
};

// The player's score as its record and as the board hold it, read from Redis directly.
std::pair<std::int64_t, std::int64_t> Stored(const RedisFixture& redis, const std::string& id) {
    ranking::RedisLink link({"127.0.0.1", redis.port(), RedisFixture::kPassword, std::chrono::milliseconds(2000)});
    auto replies = link.Pipeline({{"HGET", "storeys:player:{" + id + "}", "score"}, {"ZSCORE", "storeys:board:{all}", id}});
    // Without replies both numbers are -1, and a missing value gives -1 as well. The two would
    // then agree with each other, but the comparison with the acknowledged score, which is at
    // least 0, still fails.
    if (!replies) return {-1, -1};
    auto number = [](const ranking::RedisReply& r) { return r.kind == ranking::RedisReply::Kind::Text ? std::stoll(r.text) : -1; };
    return {number((*replies)[0]), number((*replies)[1])};
}

// The record may be ahead of the acknowledged score: with 40 acknowledged, 41 may be stored while
// its answer was lost or is still on the way. Hence "at least" for the record, but equality
// between record and board.
void ExpectNothingLost(const RedisFixture& redis, const Load& load, const std::vector<std::int64_t>& ackedAtKill) {
    for (std::size_t p = 0; p < load.players().size(); ++p) {
        const auto [record, board] = Stored(redis, load.players()[p].id);
        EXPECT_GE(record, ackedAtKill[p]) << "player " << p << " lost an acknowledged score";
        EXPECT_EQ(record, board) << "player " << p << ": the record and the board disagree";
    }
}

// Needs the load to be joined first; each player must then stand at 120 in both places.
void ExpectAllArrived(const RedisFixture& redis, const Load& load) {
    EXPECT_FALSE(load.gaveUp());
    for (std::size_t p = 0; p < load.players().size(); ++p) {
        EXPECT_EQ(Stored(redis, load.players()[p].id), (std::pair<std::int64_t, std::int64_t>{kScoresEach, kScoresEach}))
            << "player " << p;
    }
}

// Each try gets its own nonce. A score that was stored but whose answer was lost is thus sent
// again as a new request, accepted as an unchanged score instead of refused as a replay.
std::string ScoreBody(std::int64_t score) {
    return nlohmann::json{{"score", score}, {"level", 1}, {"nonce", engine::HexText(*engine::RandomBytes(8))}}.dump();
}

}  // namespace

TEST(RankingFaults, RedisKilledUnderLoadLosesNoAcknowledgedScore) {
    // Raised so that the limit on writes does not answer 429 to the load and use up its tries.
    ServiceFixture service([](ranking::ServiceSettings& s) { s.writesPerPlayerPerMinute = 1'000'000; });
    std::vector<TestPlayer> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(service.Register("P" + std::to_string(i)));
    Load load(players, [&](const TestPlayer& p, std::int64_t score) {
        return service.Signed(p, "/v1/scores", ScoreBody(score));
    });
    // 240 of the 720 scores, so the kill falls in the middle of the load.
    ASSERT_TRUE(load.WaitForTotal(kPlayers * kScoresEach / 3));
    service.redis.Kill();
    // Read after the kill: the dead Redis takes no more writes, so a score acknowledged by now has
    // to be in the file it left.
    const auto ackedAtKill = load.Acknowledged();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // players meet a service without its store
    service.redis.Start();
    ASSERT_TRUE(service.redis.started());
    ExpectNothingLost(service.redis, load, ackedAtKill);
    load.Join();
    ExpectAllArrived(service.redis, load);
}

TEST(RankingFaults, ServiceKilledUnderLoadLosesNoAcknowledgedScore) {
    RedisFixture redis;
    ASSERT_TRUE(redis.started());
    const auto folder = MakeTempFolder("service");
    const auto passwordFile = folder / "redis-password";
    // The temporary stream is closed at the end of this statement, so the password is on disk
    // before the service starts.
    std::ofstream(passwordFile) << RedisFixture::kPassword << "\n";
    const int port = FreeLoopbackPort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    pid_t pid = -1;
    // Used for the first start and for the one after the kill, with the same port and arguments,
    // so the players' address stays valid. It returns once /v1/top answers 200, which needs Redis
    // as well, or gives up after 500 tries.
    auto start = [&] {
        pid = StartChild(STOREYS_RANKING_BIN,
                         {"--redis", "127.0.0.1:" + std::to_string(redis.port()), "--listen",
                          "127.0.0.1:" + std::to_string(port), "--redis-password-file", passwordFile.string(),
                          "--threads", "8", "--writes-per-player", "1000000", "--requests-per-address", "10000000"},
                         folder / "service.log");
        for (int i = 0; i < 500; ++i) {
            if (engine::SendHttpRequest({"GET", url + "/v1/top", {}, ""}, {}).status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(start());

    auto signedPost = [&](const TestPlayer& p, const std::string& path, const std::string& body) {
        // The service is a process of its own here, with a clock the test cannot move, so requests
        // are signed with the system's time, taken anew on each try.
        const auto time = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
        engine::HttpLimits limits;
        // Bounds a request caught by the kill, so that its player gets to try again.
        limits.total = std::chrono::milliseconds(3000);
        return engine::SendHttpRequest({"POST", url + path,
                                        {{engine::kSignaturePlayerHeader, p.id},
                                         {engine::kSignatureTimeHeader, std::to_string(time)},
                                         {engine::kSignatureHeader, engine::RequestSignature(p.key(), time, "POST", path, body)}},
                                        body},
                                       limits);
    };
    std::vector<TestPlayer> players;
    for (int i = 0; i < kPlayers; ++i) {
        TestPlayer p = TestPlayer::Make("P" + std::to_string(i));
        const auto answer = engine::SendHttpRequest(
            {"POST", url + "/v1/players", {}, nlohmann::json{{"id", p.id}, {"key", p.key()}, {"name", p.name}}.dump()}, {});
        ASSERT_EQ(answer.status, 201) << answer.body;
        players.push_back(p);
    }
    {
        Load load(players, [&](const TestPlayer& p, std::int64_t score) { return signedPost(p, "/v1/scores", ScoreBody(score)); });
        ASSERT_TRUE(load.WaitForTotal(kPlayers * kScoresEach / 3));
        KillChild(pid);
        const auto ackedAtKill = load.Acknowledged();
        // Checked before the restart: with the service dead, nothing the players resend can reach
        // Redis and hide a loss.
        ExpectNothingLost(redis, load, ackedAtKill);
        ASSERT_TRUE(start());
        load.Join();
        ExpectAllArrived(redis, load);
    }
    StopChild(pid);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
