// The installed ranking source and the recording of a run at a contract's signing.
#include "services/ranking_source.h"

#include "economy/player_manager.h"
#include "platform/seam.h"
#include "services/local_ranking.h"

namespace {

// Made on first use and never destroyed, so statics of other files may install and
// uninstall in any order.
engine::InstalledSeam<RankingSource>& Installed() {
    static auto* seam = new engine::InstalledSeam<RankingSource>();
    return *seam;
}

}  // namespace

bool RankingSource::RecordRunAtContractSigning(const PlayerManager& record) {
    RecordedRun run;
    run.score = record.pointsToLeaderboard;
    run.date = engine::DateTime::UtcNow();
    run.contractNumber = record.level;
    return RecordRun(run);
}

RankingSource& RankingSource::current() {
    static LocalRanking local;
    RankingSource* installed = Installed().get();
    return installed ? *installed : local;
}

void RankingSource::Install(RankingSource* source) { Installed().Install(source); }
void RankingSource::Uninstall(RankingSource* source) { Installed().Uninstall(source); }
