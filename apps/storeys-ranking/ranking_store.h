// The ranking's state in Redis: players, the board (a sorted set), seen signatures and the
// request counters of the rate limits. Every operation is one round trip, or one script that
// Redis runs as a whole, so any number of service copies may share one Redis.
//
// Keys: storeys:player:{<id>} (hash: key, name, score, level, at, created),
// storeys:board:{<board>} (sorted set of ids by score) and storeys:names:{<board>} (hash of
// id to name, in the board's slot), storeys:seen:{<id>}:<signature>, storeys:rate:<who>:<minute>.
#pragma once

#include <cstdint>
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

// Every call answers nullopt (or Unavailable) when Redis cannot be reached; the reason is in
// `lastError()` of the calling thread's link, which the service logs.
class RankingStore {
public:
    RankingStore(RedisAddress address, std::size_t connections, std::string board = "all");

    enum class Outcome { Done, Exists, Unknown, Lower, TooFast, Unavailable };
    struct ScoreAnswer {
        Outcome outcome = Outcome::Unavailable;
        std::int64_t value = 0;  // Lower: the stored score; TooFast: the highest plausible one
    };

    Outcome CreatePlayer(const std::string& id, const std::string& key, const std::string& name, std::int64_t nowMs);
    Outcome Rename(const std::string& id, const std::string& name);
    // The player's signing key: "" when there is no such player, nullopt when unreachable.
    std::optional<std::string> SigningKey(const std::string& id);
    // True the first time a signature is seen in `windowSeconds`; false for a replay.
    std::optional<bool> FirstSighting(const std::string& id, const std::string& signature, int windowSeconds);
    // Counts one request of `who` in the current minute; the count so far.
    std::optional<std::int64_t> CountRequest(const std::string& who, std::int64_t nowMs);
    ScoreAnswer SubmitScore(const std::string& id, std::int64_t score, std::int32_t level, std::int64_t nowMs);

    std::optional<BoardSlice> Top(int n);
    std::optional<BoardSlice> Around(const std::string& id, int n);

    std::string lastError() const;

private:
    std::optional<BoardSlice> Slice(std::int64_t from, std::int64_t to, std::optional<RankedPlayer> player);

    RedisPool pool_;
    std::string playerPrefix_ = "storeys:player:{";
    std::string boardKey_, namesKey_;
};

}  // namespace ranking
