// The installed ranking source and the recording of a run at a contract's signing.
#include "services/ranking_source.h"

#include <array>
#include <random>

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

std::string SuggestedRankingName() {
    static constexpr std::array<const char*, 12> kFirst = {"Sunny", "Brisk", "Lucky", "Bold",  "Clever", "Swift",
                                                           "Golden", "Quiet", "Merry", "Steady", "Bright", "Grand"};
    static constexpr std::array<const char*, 10> kSecond = {"Tycoon", "Builder", "Owner", "Broker", "Mogul",
                                                            "Planner", "Keeper",  "Baron", "Trader", "Founder"};
    std::random_device seed;
    std::mt19937 pick(seed());
    return std::string(kFirst[pick() % kFirst.size()]) + " " + kSecond[pick() % kSecond.size()] + " " +
           std::to_string(10 + pick() % 90);
}

