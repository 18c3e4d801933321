// The ranking the leaderboard shows, as the game sees it: the board of every player when a
// ranking service stands behind it (OnlineRanking), the runs played on this device (kept in the
// data directory, LocalRanking) as the offline view, and the recording of a run when a
// contract is signed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

class PlayerManager;

// One finished run: a contract ends the run it closes.
struct RecordedRun {
    std::int64_t score = 0;           // the record's pointsToLeaderboard at the signing
    engine::DateTime date;            // the moment of the signing, UTC
    std::int32_t contractNumber = 0;  // 1 for the first contract signed

    friend bool operator==(const RecordedRun& a, const RecordedRun& b) {
        return a.score == b.score && a.date.ticks == b.date.ticks && a.contractNumber == b.contractNumber;
    }
};

// One player on the shared board.
struct RankedPlayer {
    std::string id, name;
    std::int64_t score = 0;
    std::int64_t rank = 0;  // equal scores share a rank
};

// What the ranking service said when asked for the board.
struct RankingBoard {
    enum class State {
        NoService,    // no ranking address is set
        Unreachable,  // the service did not answer, or answered with an error
        Ready,
    };
    State state = State::NoService;
    std::vector<RankedPlayer> top;     // the best players, best first
    std::vector<RankedPlayer> around;  // the player and its neighbours, best first
    std::optional<RankedPlayer> own;   // the player, once on the board
    std::int64_t total = 0;            // players on the board
};

class RankingSource {
public:
    virtual ~RankingSource() = default;

    // Asks for the shared board without waiting; `done` runs later on the main thread (or at
    // once, for a source with no service).
    virtual void RequestBoard(std::function<void(RankingBoard)> done) { done(RankingBoard{}); }
    // The name the player goes by on the shared board; empty for a source without one.
    virtual std::string DisplayName() { return {}; }
    virtual void SetDisplayName(const std::string& /*name*/) {}
    // The runs recorded so far, oldest first; empty when there are none or they cannot be read
    // (the source logs why).
    virtual std::vector<RecordedRun> Runs() = 0;
    // Keeps one more run; false (logged) when it could not be kept.
    virtual bool RecordRun(const RecordedRun& run) = 0;

    // The contract calls this as it is signed, before it resets the record: the run's score is
    // the record's pointsToLeaderboard, its number the record's level (the contract being
    // signed), its date the clock's UTC time now.
    bool RecordRunAtContractSigning(const PlayerManager& record);

    // The installed source, or the runs file of the current data directory.
    static RankingSource& current();
    // The caller keeps ownership and uninstalls before it goes away; installs nest.
    static void Install(RankingSource* source);
    static void Uninstall(RankingSource* source);
};

// A friendly name of the game's world ("Sunny Tycoon 42"): a new player's name in the ranking,
// and the next one the options' name button offers.
std::string SuggestedRankingName();
