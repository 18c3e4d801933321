// The ranking's state in Redis: players, the board (a sorted set), seen signatures and the
// request counters of the rate limits. Each operation is one script that Redis runs as a whole
// (one round trip, and one transaction in the append-only file), so any number of service
// copies may share one Redis, and a change lands whole or not at all.
//
// Keys: storeys:player:{<id>} (hash: key, name, score, level, at, created),
// storeys:board:{<board>} (sorted set of ids by score) and storeys:names:{<board>} (hash of
// id to name, in the board's slot), storeys:seen:{<id>}:<signature>, storeys:rate:<who>:<minute>.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "apps/storeys-ranking/redis_link.h"

namespace ranking {

struct RankedPlayer {
    std::string id, name;
    std::int64_t score = 0;
    std::int64_t rank = 0;  // 1 + the number of players with a higher score: ties share a rank
};

struct BoardSlice {
    std::vector<RankedPlayer> players;
    std::int64_t total = 0;                // players on the board
    std::optional<RankedPlayer> player;    // the player asked about, when on the board
};

// A rate limit: requests of `who` in one minute.
struct Limit {
    std::string who;
    std::int64_t perMinute = 0;
};

// A signed request that changes a player: its signature may be seen once in `windowSeconds`,
// and counts against the player's own limit and, unless its perMinute is 0 (counted already),
// the address's.
struct SignedWrite {
    std::string id, signature;
    int windowSeconds = 600;
    Limit limit;
    Limit address;
};

enum class Outcome { Done, Exists, Unknown, Lower, TooFast, Replayed, Limited, Unavailable };

class RankingStore {
public:
    RankingStore(RedisAddress address, std::size_t connections, std::string board = "all");

    struct Admission {
        Outcome outcome = Outcome::Unavailable;
        std::string key;  // the player's signing key; "" when there is no such player
    };
    struct ScoreAnswer {
        Outcome outcome = Outcome::Unavailable;
        std::int64_t value = 0;  // Lower: the stored score; TooFast: the highest plausible one
    };
    struct SliceAnswer {
        Outcome outcome = Outcome::Unavailable;
        BoardSlice slice;
    };

    // Counts a request of an address; with an `id`, also reads that player's signing key.
    Admission Admit(const Limit& address, const std::string& id, std::int64_t nowMs);
    Outcome CreatePlayer(const Limit& address, const std::string& id, const std::string& key, const std::string& name,
                         std::int64_t nowMs);
    Outcome Rename(const SignedWrite& write, const std::string& name, std::int64_t nowMs);
    ScoreAnswer SubmitScore(const SignedWrite& write, std::int64_t score, std::int32_t level, std::int64_t nowMs);
    SliceAnswer Top(const Limit& address, int n, std::int64_t nowMs);
    SliceAnswer Around(const Limit& address, const std::string& id, int n, std::int64_t nowMs);

    // Why the last call of this thread answered Unavailable.
    std::string lastError() const;

private:
    std::optional<RedisReply> Run(const RedisScript& script, const std::vector<std::string>& keys,
                                  const std::vector<std::string>& args);
    std::string PlayerKey(const std::string& id) const { return "storeys:player:{" + id + "}"; }
    static std::string CounterKey(const Limit& limit, std::int64_t nowMs);

    RedisPool pool_;
    std::string boardKey_, namesKey_;
};

}  // namespace ranking
