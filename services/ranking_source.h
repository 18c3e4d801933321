// The ranking the leaderboard shows, as the game sees it: whether it can be reached, the runs
// it holds, and the recording of a run when a contract is signed. A ranking service could
// stand behind this one day; until one is installed, the runs played on this device and kept
// in the data directory are the ranking (LocalRanking).
#pragma once

#include <cstdint>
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

class RankingSource {
public:
    virtual ~RankingSource() = default;

    // False while the ranking cannot be reached: the leaderboard then shows its not-signed-in
    // panel instead of a list.
    virtual bool IsOnline() = 0;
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
