// RankingStore: the Redis commands and scripts behind the service's routes.
#include "apps/storeys-ranking/ranking_store.h"

#include <algorithm>
#include <cstdlib>

#include "apps/storeys-ranking/ranking_rules.h"

namespace ranking {
namespace {

thread_local std::string t_lastError;

// A new score is refused when below the stored one, and when above the stored one plus the
// slack plus the rate times the seconds since it was stored (or since registration). Redis
// runs the script as a whole and logs its writes as one transaction: a score lands on the
// board and in the player's record together or not at all.
constexpr const char* kScoreScript = R"lua(
local p = redis.call('HMGET', KEYS[1], 'score', 'at', 'created')
if not p[3] then return {'unknown', '0'} end
local score = tonumber(ARGV[2])
local last = tonumber(p[1] or '0')
local since = tonumber(p[2] or p[3])
if score < last then return {'lower', p[1]} end
local elapsed = math.max(0, tonumber(ARGV[4]) - since)
local allowed = last + tonumber(ARGV[6]) + tonumber(ARGV[5]) * elapsed / 1000
if score > allowed then return {'fast', string.format('%d', math.floor(allowed))} end
redis.call('HSET', KEYS[1], 'score', ARGV[2], 'level', ARGV[3], 'at', ARGV[4])
redis.call('ZADD', KEYS[2], score, ARGV[1])
return {'ok', ARGV[2]}
)lua";

constexpr const char* kCreateScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'key', ARGV[2], 'name', ARGV[3], 'created', ARGV[4])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return 1
)lua";

constexpr const char* kRenameScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return 1
)lua";

std::int64_t ToInt(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Ranks for a run of players sorted best first whose first stands `firstRank`: equal scores
// share the rank of the first of them.
void AssignRanks(std::vector<RankedPlayer>& players, std::int64_t firstIndex, std::int64_t firstRank) {
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (i == 0) {
            players[i].rank = firstRank;
        } else {
            players[i].rank = players[i].score == players[i - 1].score ? players[i - 1].rank
                                                                        : firstIndex + static_cast<std::int64_t>(i) + 1;
        }
    }
}

}  // namespace

RankingStore::RankingStore(RedisAddress address, std::size_t connections, std::string board)
    : pool_(std::move(address), connections),
      boardKey_("storeys:board:{" + board + "}"),
      namesKey_("storeys:names:{" + board + "}") {}

std::string RankingStore::lastError() const { return t_lastError; }

RankingStore::Outcome RankingStore::CreatePlayer(const std::string& id, const std::string& key, const std::string& name,
                                                 std::int64_t nowMs) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"EVAL", kCreateScript, "2", playerPrefix_ + id + "}", namesKey_, id, key, name,
                                std::to_string(nowMs)});
    if (!reply || reply->isError()) {
        t_lastError = reply ? reply->text : link->error();
        return Outcome::Unavailable;
    }
    return reply->integer == 1 ? Outcome::Done : Outcome::Exists;
}

RankingStore::Outcome RankingStore::Rename(const std::string& id, const std::string& name) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"EVAL", kRenameScript, "2", playerPrefix_ + id + "}", namesKey_, id, name});
    if (!reply || reply->isError()) {
        t_lastError = reply ? reply->text : link->error();
        return Outcome::Unavailable;
    }
    return reply->integer == 1 ? Outcome::Done : Outcome::Unknown;
}

std::optional<std::string> RankingStore::SigningKey(const std::string& id) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"HGET", playerPrefix_ + id + "}", "key"});
    if (!reply || reply->isError()) {
        t_lastError = reply ? reply->text : link->error();
        return std::nullopt;
    }
    return reply->kind == RedisReply::Kind::Text ? reply->text : std::string();
}

std::optional<bool> RankingStore::FirstSighting(const std::string& id, const std::string& signature, int windowSeconds) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"SET", "storeys:seen:{" + id + "}:" + signature, "1", "NX", "EX",
                                std::to_string(windowSeconds)});
    if (!reply || reply->isError()) {
        t_lastError = reply ? reply->text : link->error();
        return std::nullopt;
    }
    return reply->kind == RedisReply::Kind::Text;  // "OK"; nil when the key was there
}

std::optional<std::int64_t> RankingStore::CountRequest(const std::string& who, std::int64_t nowMs) {
    const std::string key = "storeys:rate:" + who + ":" + std::to_string(nowMs / 60000);
    auto link = pool_.Borrow();
    auto replies = link->Pipeline({{"INCR", key}, {"EXPIRE", key, "120"}});
    if (!replies || replies->front().isError()) {
        t_lastError = replies ? replies->front().text : link->error();
        return std::nullopt;
    }
    return replies->front().integer;
}

RankingStore::ScoreAnswer RankingStore::SubmitScore(const std::string& id, std::int64_t score, std::int32_t level,
                                                    std::int64_t nowMs) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"EVAL", kScoreScript, "2", playerPrefix_ + id + "}", boardKey_, id,
                                std::to_string(score), std::to_string(level), std::to_string(nowMs),
                                std::to_string(kMaxPointsPerSecond), std::to_string(kPointsSlack)});
    if (!reply || reply->isError() || reply->elements.size() != 2) {
        t_lastError = !reply ? link->error() : reply->isError() ? reply->text : "unexpected answer of the score script";
        return {};
    }
    const std::string& verdict = reply->elements[0].text;
    const std::int64_t value = ToInt(reply->elements[1].text);
    if (verdict == "ok") return {Outcome::Done, value};
    if (verdict == "lower") return {Outcome::Lower, value};
    if (verdict == "fast") return {Outcome::TooFast, value};
    return {Outcome::Unknown, 0};
}

std::optional<BoardSlice> RankingStore::Slice(std::int64_t from, std::int64_t to, std::optional<RankedPlayer> player) {
    auto link = pool_.Borrow();
    auto replies = link->Pipeline(
        {{"ZREVRANGE", boardKey_, std::to_string(from), std::to_string(to), "WITHSCORES"}, {"ZCARD", boardKey_}});
    if (!replies || (*replies)[0].isError()) {
        t_lastError = replies ? (*replies)[0].text : link->error();
        return std::nullopt;
    }
    BoardSlice slice;
    slice.total = (*replies)[1].integer;
    slice.player = std::move(player);
    const auto& flat = (*replies)[0].elements;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        slice.players.push_back({flat[i].text, "", ToInt(flat[i + 1].text), 0});
    }
    if (slice.players.empty()) return slice;
    std::vector<std::string> names{"HMGET", namesKey_};
    for (const auto& p : slice.players) names.push_back(p.id);
    // The first listed player's rank: 1 + those strictly above its score.
    auto more = link->Pipeline({names, {"ZCOUNT", boardKey_, "(" + std::to_string(slice.players.front().score), "+inf"}});
    if (!more || (*more)[0].isError()) {
        t_lastError = more ? (*more)[0].text : link->error();
        return std::nullopt;
    }
    for (std::size_t i = 0; i < slice.players.size() && i < (*more)[0].elements.size(); ++i) {
        slice.players[i].name = (*more)[0].elements[i].text;
    }
    const std::int64_t firstRank = (*more)[1].integer + 1;
    AssignRanks(slice.players, from, firstRank);
    if (slice.player) {
        for (const auto& p : slice.players) {
            if (p.id == slice.player->id) slice.player = p;
        }
    }
    return slice;
}

std::optional<BoardSlice> RankingStore::Top(int n) { return Slice(0, n - 1, std::nullopt); }

std::optional<BoardSlice> RankingStore::Around(const std::string& id, int n) {
    auto link = pool_.Borrow();
    auto reply = link->Command({"ZREVRANK", boardKey_, id});
    if (!reply || reply->isError()) {
        t_lastError = reply ? reply->text : link->error();
        return std::nullopt;
    }
    if (reply->kind != RedisReply::Kind::Integer) {
        auto total = link->Command({"ZCARD", boardKey_});
        if (!total) return std::nullopt;
        BoardSlice empty;
        empty.total = total->integer;
        return empty;
    }
    const std::int64_t index = reply->integer;
    RankedPlayer self;
    self.id = id;
    return Slice(std::max<std::int64_t>(0, index - n), index + n, self);
}

}  // namespace ranking
