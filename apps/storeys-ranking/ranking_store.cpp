// RankingStore: the Lua scripts behind the service's routes.
#include "apps/storeys-ranking/ranking_store.h"

#include <algorithm>
#include <cstdlib>

#include "apps/storeys-ranking/ranking_rules.h"

namespace ranking {
namespace {

thread_local std::string t_lastError;

// over(key, limit): counts one request in the minute's counter; true once past the limit.
const std::string kLuaOver = R"lua(
local function over(key, limit)
  local c = redis.call('INCR', key)
  if c == 1 then redis.call('EXPIRE', key, 120) end
  return c > tonumber(limit)
end
)lua";

// A signed write: past the address's limit (unless counted already, limit 0), refused as a
// replay when its signature was seen, and past the player's limit. KEYS[1] the seen key,
// KEYS[2] the player's counter, KEYS[3] the address's; ARGV[1] the window, ARGV[2] the
// player's limit, ARGV[3] the address's.
const std::string kLuaSigned = kLuaOver + R"lua(
if ARGV[3] ~= '0' and over(KEYS[3], ARGV[3]) then return {'limited'} end
if not redis.call('SET', KEYS[1], '1', 'NX', 'EX', ARGV[1]) then return {'replayed'} end
if over(KEYS[2], ARGV[2]) then return {'limited'} end
)lua";

// A slice of the board from index `from` to `to`: the ids and scores, their names, and how
// many players stand above the first (the first's rank less one). KEYS[2] board, KEYS[3] names.
const std::string kLuaSlice = kLuaOver + R"lua(
local function slice(from, to)
  local flat = redis.call('ZREVRANGE', KEYS[2], from, to, 'WITHSCORES')
  if #flat == 0 then return flat, {}, 0 end
  local ids = {}
  for i = 1, #flat, 2 do ids[#ids + 1] = flat[i] end
  local names = redis.call('HMGET', KEYS[3], unpack(ids))
  local above = redis.call('ZCOUNT', KEYS[2], '(' .. flat[2], '+inf')
  return flat, names, above
end
)lua";

// KEYS[1] the address's counter, KEYS[2] the player; ARGV[1] the limit.
const RedisScript kAdmit(kLuaOver + R"lua(
if over(KEYS[1], ARGV[1]) then return {'limited'} end
if #KEYS < 2 then return {'ok', ''} end
return {'ok', redis.call('HGET', KEYS[2], 'key') or ''}
)lua");

// KEYS[1] counter, KEYS[2] player, KEYS[3] names; ARGV limit, id, key, name, now.
const RedisScript kCreate(kLuaOver + R"lua(
if over(KEYS[1], ARGV[1]) then return {'limited'} end
if redis.call('EXISTS', KEYS[2]) == 1 then return {'exists'} end
redis.call('HSET', KEYS[2], 'key', ARGV[3], 'name', ARGV[4], 'created', ARGV[5])
redis.call('HSET', KEYS[3], ARGV[2], ARGV[4])
return {'ok'}
)lua");

// KEYS[4] player, KEYS[5] names; ARGV[4] id, ARGV[5] name.
const RedisScript kRename(kLuaSigned + R"lua(
if redis.call('EXISTS', KEYS[4]) == 0 then return {'unknown'} end
redis.call('HSET', KEYS[4], 'name', ARGV[5])
redis.call('HSET', KEYS[5], ARGV[4], ARGV[5])
return {'ok'}
)lua");

// A new score is refused when below the stored one, and when above the stored one plus the
// slack plus the rate times the seconds since it was stored (or since registration).
// KEYS[4] player, KEYS[5] board; ARGV[4] id, [5] score, [6] level, [7] now, [8] rate, [9] slack.
const RedisScript kScore(kLuaSigned + R"lua(
local p = redis.call('HMGET', KEYS[4], 'score', 'at', 'created')
if not p[3] then return {'unknown', '0'} end
local score = tonumber(ARGV[5])
local last = tonumber(p[1] or '0')
local since = tonumber(p[2] or p[3])
if score < last then return {'lower', p[1]} end
local elapsed = math.max(0, tonumber(ARGV[7]) - since)
local allowed = last + tonumber(ARGV[9]) + tonumber(ARGV[8]) * elapsed / 1000
if score > allowed then return {'fast', string.format('%d', math.floor(allowed))} end
redis.call('HSET', KEYS[4], 'score', ARGV[5], 'level', ARGV[6], 'at', ARGV[7])
redis.call('ZADD', KEYS[5], score, ARGV[4])
return {'ok', ARGV[5]}
)lua");

// KEYS[1] counter, [2] board, [3] names; ARGV[1] limit, [2] n.
const RedisScript kTop(kLuaSlice + R"lua(
if over(KEYS[1], ARGV[1]) then return {'limited'} end
local flat, names, above = slice(0, tonumber(ARGV[2]) - 1)
return {'ok', redis.call('ZCARD', KEYS[2]), flat, names, above, 0}
)lua");

// KEYS as kTop; ARGV[1] limit, [2] id, [3] n.
const RedisScript kAround(kLuaSlice + R"lua(
if over(KEYS[1], ARGV[1]) then return {'limited'} end
local total = redis.call('ZCARD', KEYS[2])
local r = redis.call('ZREVRANK', KEYS[2], ARGV[2])
if not r then return {'ok', total, {}, {}, 0, -1} end
local from = math.max(0, r - tonumber(ARGV[3]))
local flat, names, above = slice(from, r + tonumber(ARGV[3]))
return {'ok', total, flat, names, above, from}
)lua");

std::int64_t ToInt(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

Outcome OutcomeOf(const std::string& verdict) {
    if (verdict == "ok") return Outcome::Done;
    if (verdict == "exists") return Outcome::Exists;
    if (verdict == "unknown") return Outcome::Unknown;
    if (verdict == "lower") return Outcome::Lower;
    if (verdict == "fast") return Outcome::TooFast;
    if (verdict == "replayed") return Outcome::Replayed;
    if (verdict == "limited") return Outcome::Limited;
    return Outcome::Unavailable;
}

// The slice of a top or around answer: {'ok', total, flat, names, above, from}. Equal scores
// share the rank of the first of them.
BoardSlice SliceOf(const RedisReply& reply) {
    BoardSlice slice;
    const auto& e = reply.elements;
    slice.total = e[1].integer;
    const auto& flat = e[2].elements;
    const auto& names = e[3].elements;
    const std::int64_t from = e[5].integer;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        RankedPlayer p{flat[i].text, i / 2 < names.size() ? names[i / 2].text : std::string(), ToInt(flat[i + 1].text), 0};
        if (slice.players.empty()) {
            p.rank = e[4].integer + 1;
        } else {
            const RankedPlayer& before = slice.players.back();
            p.rank = p.score == before.score ? before.rank : from + static_cast<std::int64_t>(slice.players.size()) + 1;
        }
        slice.players.push_back(std::move(p));
    }
    return slice;
}

bool WellFormed(const RedisReply& reply, std::size_t least) {
    return reply.kind == RedisReply::Kind::Array && reply.elements.size() >= least;
}

}  // namespace

RankingStore::RankingStore(RedisAddress address, std::size_t connections, std::string board)
    : pool_(std::move(address), connections),
      boardKey_("storeys:board:{" + board + "}"),
      namesKey_("storeys:names:{" + board + "}") {}

std::string RankingStore::lastError() const { return t_lastError; }

std::string RankingStore::CounterKey(const Limit& limit, std::int64_t nowMs) {
    return "storeys:rate:" + limit.who + ":" + std::to_string(nowMs / 60000);
}

std::optional<RedisReply> RankingStore::Run(const RedisScript& script, const std::vector<std::string>& keys,
                                            const std::vector<std::string>& args) {
    auto link = pool_.Borrow();
    auto reply = link->Eval(script, keys, args);
    if (!reply || reply->isError() || !WellFormed(*reply, 1)) {
        t_lastError = !reply ? link->error() : reply->isError() ? reply->text : "unexpected answer of a script";
        return std::nullopt;
    }
    return reply;
}

RankingStore::Admission RankingStore::Admit(const Limit& address, const std::string& id, std::int64_t nowMs) {
    std::vector<std::string> keys{CounterKey(address, nowMs)};
    if (!id.empty()) keys.push_back(PlayerKey(id));
    const auto reply = Run(kAdmit, keys, {std::to_string(address.perMinute)});
    if (!reply) return {};
    Admission admission{OutcomeOf(reply->elements[0].text), ""};
    if (admission.outcome == Outcome::Done && reply->elements.size() > 1) admission.key = reply->elements[1].text;
    return admission;
}

Outcome RankingStore::CreatePlayer(const Limit& address, const std::string& id, const std::string& key,
                                   const std::string& name, std::int64_t nowMs) {
    const auto reply = Run(kCreate, {CounterKey(address, nowMs), PlayerKey(id), namesKey_},
                           {std::to_string(address.perMinute), id, key, name, std::to_string(nowMs)});
    return reply ? OutcomeOf(reply->elements[0].text) : Outcome::Unavailable;
}

Outcome RankingStore::Rename(const SignedWrite& write, const std::string& name, std::int64_t nowMs) {
    const auto reply = Run(kRename,
                           {"storeys:seen:{" + write.id + "}:" + write.signature, CounterKey(write.limit, nowMs),
                            CounterKey(write.address, nowMs), PlayerKey(write.id), namesKey_},
                           {std::to_string(write.windowSeconds), std::to_string(write.limit.perMinute),
                            std::to_string(write.address.perMinute), write.id, name});
    return reply ? OutcomeOf(reply->elements[0].text) : Outcome::Unavailable;
}

RankingStore::ScoreAnswer RankingStore::SubmitScore(const SignedWrite& write, std::int64_t score, std::int32_t level,
                                                    std::int64_t nowMs) {
    const auto reply = Run(kScore,
                           {"storeys:seen:{" + write.id + "}:" + write.signature, CounterKey(write.limit, nowMs),
                            CounterKey(write.address, nowMs), PlayerKey(write.id), boardKey_},
                           {std::to_string(write.windowSeconds), std::to_string(write.limit.perMinute),
                            std::to_string(write.address.perMinute), write.id,
                            std::to_string(score), std::to_string(level), std::to_string(nowMs),
                            std::to_string(kMaxPointsPerSecond), std::to_string(kPointsSlack)});
    if (!reply) return {};
    return {OutcomeOf(reply->elements[0].text), reply->elements.size() > 1 ? ToInt(reply->elements[1].text) : 0};
}

RankingStore::SliceAnswer RankingStore::Top(const Limit& address, int n, std::int64_t nowMs) {
    const auto reply = Run(kTop, {CounterKey(address, nowMs), boardKey_, namesKey_},
                           {std::to_string(address.perMinute), std::to_string(n)});
    if (!reply) return {};
    SliceAnswer answer{OutcomeOf(reply->elements[0].text), {}};
    if (answer.outcome == Outcome::Done && WellFormed(*reply, 6)) answer.slice = SliceOf(*reply);
    return answer;
}

RankingStore::SliceAnswer RankingStore::Around(const Limit& address, const std::string& id, int n, std::int64_t nowMs) {
    const auto reply = Run(kAround, {CounterKey(address, nowMs), boardKey_, namesKey_},
                           {std::to_string(address.perMinute), id, std::to_string(n)});
    if (!reply) return {};
    SliceAnswer answer{OutcomeOf(reply->elements[0].text), {}};
    if (answer.outcome != Outcome::Done || !WellFormed(*reply, 6)) return answer;
    answer.slice = SliceOf(*reply);
    for (const RankedPlayer& p : answer.slice.players) {
        if (p.id == id) answer.slice.player = p;
    }
    return answer;
}

}  // namespace ranking
