// The service's rules against a real Redis: ranks and ties, the score's bounds, signatures,
// names, sizes and limits.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "apps/storeys-ranking/ranking_rules.h"
#include "platform/file_io.h"
#include "platform/request_signing.h"
#include "tests/ranking/service_fixture.h"

using nlohmann::json;

namespace {

// Checks over HTTP what the service accepts, refuses and reports, each test with a fixture of its
// own. Most tests register players, move the fixture's clock by hand, send requests and compare
// the status and the "error" member of the answer; Rows turns a board's answer into values that
// can be compared whole. As the clock stands still between moves, time windows, rate limits and
// score growth come out the same on each run. The last test starts the service's program itself
// and reads its exit code and log.
struct Row {
    std::string name;
    std::int64_t score, rank;
    friend bool operator==(const Row&, const Row&) = default;
};

// Keeps the order of the answer, which is part of what the tests check. The body must be JSON with
// a player list, so callers that expect a particular answer check the status first.
std::vector<Row> Rows(const std::string& body) {
    std::vector<Row> rows;
    const json document = json::parse(body);
    for (const auto& p : document["players"]) {
        rows.push_back({p["name"].get<std::string>(), p["score"].get<std::int64_t>(), p["rank"].get<std::int64_t>()});
    }
    return rows;
}

}  // namespace

// A rank is one more than the number of players with a better score: 80, 80, 50 and 10 give the
// ranks 1, 1, 3 and 4, with no rank 2.
TEST(RankingService, RanksBestFirstAndEqualScoresShareARank) {
    ServiceFixture service;
    const TestPlayer ana = service.Register("Ana"), bo = service.Register("Bo"), cy = service.Register("Cy"),
                     di = service.Register("Di");
    // The allowed score grows with the time since registration, so the minute gives the four
    // scores room.
    service.AdvanceSeconds(60);
    for (const auto& [player, score] : std::vector<std::pair<TestPlayer, int>>{{ana, 50}, {bo, 80}, {cy, 80}, {di, 10}}) {
        ASSERT_EQ(service.SubmitScore(player, score).status, 200);
    }
    const auto top = service.Get("/v1/top?n=10");
    ASSERT_EQ(top.status, 200) << top.body;
    auto rows = Rows(top.body);
    ASSERT_EQ(rows.size(), 4u) << top.body;
    // Bo and Cy are tied and their order is left open, so only the ranks of the first two rows are
    // checked, while the rest are compared whole.
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 1);
    EXPECT_EQ((std::vector<Row>(rows.begin() + 2, rows.end())), (std::vector<Row>{{"Ana", 50, 3}, {"Di", 10, 4}}));
    EXPECT_EQ(JsonMember(top.body, "total"), "4");

    EXPECT_EQ(Rows(service.Get("/v1/top?n=1").body).size(), 1u);
    // Around the third: one above and one below, and the player's own rank.
    const auto around = service.Get("/v1/around/" + ana.id + "?n=1");
    ASSERT_EQ(around.status, 200) << around.body;
    rows = Rows(around.body);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].score, 80);
    EXPECT_EQ(rows[0].rank, 1);  // tied with the player above it, who is not listed
    EXPECT_EQ((std::vector<Row>(rows.begin() + 1, rows.end())), (std::vector<Row>{{"Ana", 50, 3}, {"Di", 10, 4}}));
    EXPECT_EQ(json::parse(around.body)["player"]["rank"], 3);

    // A registered player without a score is on no board yet.
    const TestPlayer new_ = service.Register("New");
    // The total counts players with a score, so it stays at 4 although a fifth is registered.
    const auto none = json::parse(service.Get("/v1/around/" + new_.id).body);
    EXPECT_TRUE(none["player"].is_null());
    EXPECT_EQ(none["total"], 4);
}

// The cases run in order on one player, and each meets the score the earlier ones left. They begin
// one point above the bound, then reach it exactly, so the bound itself is shown to be allowed.
TEST(RankingService, ScoreNeverGoesDownNorGrowsFasterThanTheGameAllows) {
    ServiceFixture service;
    const TestPlayer ana = service.Register("Ana");
    service.AdvanceSeconds(10);  // at most slack + 10 s of spending since registration
    const auto allowed = static_cast<std::int64_t>(ranking::kPointsSlack + 10 * ranking::kMaxPointsPerSecond);
    struct Case { std::int64_t score; int status; const char* error; };
    // The clock does not move between the cases. Once `allowed` is stored no further playing time
    // can be claimed, so a score of the slack plus one point above it is refused.
    for (const Case& c : std::initializer_list<Case>{
             {allowed + 1, 422, "implausible"},
             {allowed, 200, ""},
             {allowed - 1, 409, "score_lower"},
             {allowed, 200, ""},  // the same score again is no change, and accepted
             {allowed + static_cast<std::int64_t>(ranking::kPointsSlack) + 1, 422, "implausible"},
             {-1, 400, "bad_score"},
             {ranking::kMaxScore + 1, 400, "bad_score"}}) {
        const auto answer = service.SubmitScore(ana, c.score);
        EXPECT_EQ(answer.status, c.status) << c.score << " " << answer.body;
        // An accepted answer has no "error" member, for which JsonMember gives the same "" as the
        // table.
        EXPECT_EQ(JsonMember(answer.body, "error"), c.error) << c.score;
    }
    service.AdvanceSeconds(100);
    // A hundred seconds at 120 points each: 12000 points more than the stored score are now
    // plausible.
    EXPECT_EQ(service.SubmitScore(ana, allowed + 100 * 120).status, 200);
    // JsonMember writes the object out as text. The comparison works because nlohmann::json keeps
    // an object's keys sorted, so both sides print them in the same order.
    EXPECT_EQ(JsonMember(service.Get("/v1/around/" + ana.id).body, "player"),
              json({{"id", ana.id}, {"name", "Ana"}, {"rank", 1}, {"score", allowed + 12000}}).dump());
}

TEST(RankingService, ForgedReplayedStaleAndOthersSignaturesAreRefused) {
    ServiceFixture service;
    const TestPlayer ana = service.Register("Ana"), bo = service.Register("Bo");
    service.AdvanceSeconds(60);
    ASSERT_EQ(service.SubmitScore(bo, 40).status, 200);
    // Without a nonce, and with the clock standing still, two requests with this body carry the
    // same signature. The replay check further down relies on that.
    const std::string body = json{{"score", 7}, {"level", 2}}.dump();
    const std::string forgedKey = TestPlayer::Make("x").key();
    // Bo's id signed with Ana's key: a valid key alone must not be enough, it has to belong to the
    // id in the header.
    TestPlayer boWithAnasSecret = bo;
    boWithAnasSecret.secret = ana.secret;
    TestPlayer stranger = TestPlayer::Make("Nobody");
    struct Case { const char* what; engine::HttpResponse answer; const char* error; };
    // The requests are sent while this list is built, in the order written; the loop below only
    // looks at the answers.
    const std::vector<Case> cases{
        {"forged key", service.Signed(ana, "/v1/scores", body, 0, forgedKey), "bad_signature"},
        {"stale", service.Signed(ana, "/v1/scores", body, -301), "stale_signature"},
        {"from the future", service.Signed(ana, "/v1/scores", body, 301), "stale_signature"},
        {"another player's id", service.Signed(boWithAnasSecret, "/v1/scores", body), "bad_signature"},
        {"unknown player", service.Signed(stranger, "/v1/scores", body), "bad_signature"},
        {"unsigned", service.Unsigned("/v1/scores", body), "unsigned"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, 401) << c.what << " " << c.answer.body;
        EXPECT_EQ(JsonMember(c.answer.body, "error"), c.error) << c.what;
    }
    // The same signed request twice: the second is a replay, even within the time window.
    ASSERT_EQ(service.Signed(ana, "/v1/scores", body).status, 200);
    const auto replay = service.Signed(ana, "/v1/scores", body);
    EXPECT_EQ(replay.status, 409);
    EXPECT_EQ(JsonMember(replay.body, "error"), "replayed");
    // A signature covers the path: one made for the name route does not post a score.
    const std::string renameBody = json{{"name", "Bob"}}.dump();
    const std::int64_t t = service.nowSeconds();
    // Built by hand, because Signed always signs the very path it posts to.
    const auto moved = engine::SendHttpRequest(
        {"POST",
         service.url("/v1/scores"),
         {{engine::kSignaturePlayerHeader, ana.id},
          {engine::kSignatureTimeHeader, std::to_string(t)},
          {engine::kSignatureHeader, engine::RequestSignature(ana.key(), t, "POST", "/v1/players", body)}},
         body},
        {});
    EXPECT_EQ(moved.status, 401);
    // Bo's score is untouched by all of it.
    EXPECT_EQ(json::parse(service.Get("/v1/around/" + bo.id).body)["player"]["score"], 40);
}

// Each case registers under a new id, so a refused name cannot affect the next case. Lengths count
// characters and not bytes: the accepted Polish name has 20 characters, the refused run of letters
// 21.
TEST(RankingService, NamesAreTrimmedAndCheckedAndChangedOnlyByTheirOwner) {
    ServiceFixture service;
    struct Case { std::string name; int status; std::string stored; };
    for (const Case& c : std::vector<Case>{
             {"  Ana  ", 201, "Ana"},
             {"Zażółć gęślą jaźń 12", 201, "Zażółć gęślą jaźń 12"},  // 20 characters, more bytes
             {"", 422, ""},
             {"   ", 422, ""},
             {"abcdefghijklmnopqrstu", 422, ""},
             {"bell\x07", 422, ""},
             {"two\nlines", 422, ""},
             {"\xE2\x80\xAEreversed", 422, ""},
             {"zero\xE2\x80\x8Bwidth", 422, ""}}) {
        const TestPlayer p = TestPlayer::Make(c.name);
        const auto answer =
            service.Unsigned("/v1/players", json{{"id", p.id}, {"key", p.key()}, {"name", c.name}}.dump());
        EXPECT_EQ(answer.status, c.status) << c.name << " " << answer.body;
        // A 201 answer carries the name as stored, so trimming shows there; a refusal carries the
        // error instead.
        EXPECT_EQ(JsonMember(answer.body, c.status == 201 ? "name" : "error"), c.status == 201 ? c.stored : "bad_name")
            << c.name;
    }
    // The table above has already stored an "Ana", so this registration also shows that names need
    // not be unique.
    const TestPlayer ana = service.Register("Ana");
    // Taking over a registered id without its secret is refused; its owner renames by signing.
    const auto takeover = service.Unsigned(
        "/v1/players", json{{"id", ana.id}, {"key", TestPlayer::Make("x").key()}, {"name", "Thief"}}.dump());
    EXPECT_EQ(takeover.status, 409);
    // Posted to the same route as a registration, but signed, which makes it a rename; the new
    // name is trimmed too.
    EXPECT_EQ(service.Signed(ana, "/v1/players", json{{"name", " Anna "}}.dump()).status, 200);
    service.AdvanceSeconds(1);
    ASSERT_EQ(service.SubmitScore(ana, 5).status, 200);
    // Ana is the only player with a score, so the first row must be hers.
    EXPECT_EQ(Rows(service.Get("/v1/top").body).front().name, "Anna");
    // Malformed ids and keys.
    EXPECT_EQ(JsonMember(service.Unsigned("/v1/players", json{{"id", "ABC"}, {"key", ana.key()}, {"name", "x"}}.dump()).body, "error"), "bad_id");
    // A freshly made id is well-formed and unused, which leaves the key as the reason for the
    // refusal.
    EXPECT_EQ(JsonMember(service.Unsigned("/v1/players", json{{"id", TestPlayer::Make("").id}, {"key", "12"}, {"name", "x"}}.dump()).body, "error"), "bad_key");
}

// Some cases also fix the order of the checks: 5000 spaces are no JSON either, yet the answer is
// about the size, and an empty object lacks id and key too, yet the name is reported. A count of 0
// or 101 is refused, not brought into range.
TEST(RankingService, BadRequestsGetJsonErrorsWithTheirStatus) {
    ServiceFixture service;
    const TestPlayer ana = service.Register("Ana");
    struct Case { const char* what; engine::HttpResponse answer; int status; const char* error; };
    const std::vector<Case> cases{
        {"oversize body", service.Unsigned("/v1/players", std::string(5000, ' ')), 413, "too_large"},
        {"not JSON", service.Unsigned("/v1/players", "{\"id\":"), 400, "bad_json"},
        {"name not UTF-8", service.Unsigned("/v1/players", "{\"name\":\"bad\xC3\"}"), 400, "bad_json"},
        {"JSON but not an object", service.Unsigned("/v1/players", "[1]"), 400, "bad_json"},
        {"no name", service.Unsigned("/v1/players", "{}"), 422, "bad_name"},
        {"score not a number", service.Signed(ana, "/v1/scores", R"({"score":"9","level":1})"), 400, "bad_score"},
        {"n of 0", service.Get("/v1/top?n=0"), 400, "bad_count"},
        {"n of 101", service.Get("/v1/top?n=101"), 400, "bad_count"},
        {"n not a number", service.Get("/v1/top?n=ten"), 400, "bad_count"},
        {"malformed id", service.Get("/v1/around/../../etc"), 404, "not_found"},
        {"unknown route", service.Get("/v2/top"), 404, "not_found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what << " " << c.answer.body;
        EXPECT_EQ(JsonMember(c.answer.body, "error"), c.error) << c.what << " " << c.answer.body;
    }
}

TEST(RankingService, LimitsRequestsPerPlayerAndPerAddress) {
    // Both limits are set low enough to reach by hand, the player's below the address's, so that
    // each can be met on its own.
    ServiceFixture service([](ranking::ServiceSettings& s) {
        s.writesPerPlayerPerMinute = 3;
        s.requestsPerAddressPerMinute = 7;
    });
    const TestPlayer ana = service.Register("Ana");  // request 1 of the address
    service.AdvanceSeconds(60);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(service.SubmitScore(ana, i).status, 200) << i;
    // The fourth write of this minute. The address has used only 4 of its 7 requests, so the
    // refusal comes from the player's limit.
    const auto over = service.SubmitScore(ana, 4);
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(JsonMember(over.body, "error"), "rate_limited");
    service.AdvanceSeconds(60);  // a new minute
    EXPECT_EQ(service.SubmitScore(ana, 4).status, 200);
    // One request of this address so far this minute; reads count too.
    int refused = 0;
    // The score above was request 1 of this minute, so six reads fit under the limit of 7 and the
    // other four of the ten are refused. Each 429 adds 1.
    for (int i = 0; i < 10; ++i) refused += service.Get("/v1/top").status == 429;
    EXPECT_EQ(refused, 4);
}

// The service keeps running throughout and has to find Redis again by itself. That works because
// the fixture restarts Redis on the same port.
TEST(RankingService, AnswersUnavailableWhileRedisIsDownAndServesWhenItIsBack) {
    ServiceFixture service;
    const TestPlayer ana = service.Register("Ana");
    service.redis.Kill();
    const auto down = service.Get("/v1/top");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(JsonMember(down.body, "error"), "unavailable");
    service.redis.Start();
    // Without this check a Redis that failed to restart would look like a service that failed to
    // recover.
    ASSERT_TRUE(service.redis.started());
    service.AdvanceSeconds(1);
    EXPECT_EQ(service.SubmitScore(ana, 3).status, 200);  // the registration survived in the append-only file
}

TEST(RankingService, ASlowClientIsCutOffWhileOthersAreServed) {
    // Shortened so that the cut-off comes well within the 3 seconds the test waits for it.
    ServiceFixture service([](ranking::ServiceSettings& s) { s.clientTimeout = std::chrono::seconds(1); });
    const int slow = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(service.url("").substr(17))));
    ASSERT_EQ(::connect(slow, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Announces a body of 50 bytes and sends 4 of them, so the service is left waiting for the
    // other 46.
    const std::string half = "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{\"na";
    ASSERT_EQ(::send(slow, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
    EXPECT_EQ(service.Get("/v1/top").status, 200);  // served meanwhile
    // The rest never comes: within a few seconds the service closes the connection.
    pollfd wait{slow, POLLIN, 0};
    // A close by the other side also wakes poll, as does an answer, so 1 covers both; 0 would mean
    // that nothing happened in three seconds.
    ASSERT_EQ(::poll(&wait, 1, 3000), 1) << "the slow connection is still open";
    std::string answer(512, '\0');
    // recv gives 0 for an orderly close and -1 for a reset connection. Both count as cut off.
    const ssize_t got = ::recv(slow, answer.data(), answer.size(), 0);
    // Closed without an answer, or with a refusal of the unfinished request: never a 2xx.
    EXPECT_TRUE(got <= 0 || answer.rfind("HTTP/1.1 2", 0) != 0) << answer;
    ::close(slow);
}

// Each case must end the program with exit code 2 and its own message. The case with a remote host
// and no password file shows that the host is checked before the missing password is reported.
TEST(RankingServiceProgram, RefusesToStartWithoutAPasswordOrWithARedisElsewhere) {
    const auto folder = MakeTempFolder("program");
    struct Case { std::vector<std::string> args; const char* says; };
    for (const Case& c : std::vector<Case>{
             {{"--redis", "127.0.0.1:6390"}, "no Redis password"},
             {{"--redis", "10.1.2.3:6379", "--redis-password-file", "/dev/null"}, "must be on this machine"},
             {{"--redis", "redis.example:6379"}, "must be on this machine"},
             {{"--redis-password-file", (folder / "missing").string()}, "cannot read the Redis password"},
             {{"--listen", "nowhere"}, "is not HOST:PORT"},
             {{"--threads", "0"}, "bad option or value"}}) {
        const auto log = folder / "out.log";
        // StartChild appends to its log, so without this a message left by an earlier case could
        // satisfy the search below.
        std::filesystem::remove(log);
        pid_t pid = StartChild(STOREYS_RANKING_BIN, c.args, log);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // StartChild's child exits with 127 when the program cannot be run, so asking for exactly
        // 2 tells a refusal from a missing program.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.args[0];
        const auto said = engine::ReadWholeFile(log).value_or("");
        // The log holds both standard output and standard error, so the message may come on
        // either.
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    std::filesystem::remove_all(folder);
}
