// The ranking of this device: a run recorded at each contract's signing, kept across runs of
// the game in the runs file, and a missing or damaged file read as no runs with a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "economy/player_manager.h"
#include "platform/file_io.h"
#include "platform/harness.h"
#include "services/local_ranking.h"

using namespace engine;

namespace {

// Makes an otherwise empty record with just the two fields these tests need. The points come back
// as a run's score and the level as its contract number, as the first test below shows.
PlayerManager RecordAt(std::int64_t points, int level) {
    PlayerManager record{PlayerManager::Empty{}};
    record.pointsToLeaderboard = points;
    record.level = level;
    return record;
}

}  // namespace

// Two signings go in through the current source and come out through a LocalRanking object, in
// signing order. A score below zero is kept as it is, not clamped to 0.
TEST(LocalRanking, EachContractSigningAddsARunThatTheNextGameStillReads) {
    Harness h;
    LocalRanking ranking;

    EXPECT_TRUE(RankingSource::current().RecordRunAtContractSigning(RecordAt(412, 1)));
    // Two days and 30 seconds, 172,830 s in all. The first run is dated 1 January 12:00:00, so the
    // second must carry 3 January 12:00:30.
    h.AdvanceClock(86'400 * 2 + 30);
    EXPECT_TRUE(RankingSource::current().RecordRunAtContractSigning(RecordAt(-3, 2)));

    const auto runs = ranking.Runs();  // a second reader of the same file
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].score, 412);
    EXPECT_EQ(runs[0].contractNumber, 1);
    EXPECT_EQ(runs[0].date.ticks, DateTime::FromCalendar(2025, 1, 1, 12, 0, 0).ticks);
    EXPECT_EQ(runs[1].score, -3);
    EXPECT_EQ(runs[1].contractNumber, 2);
    EXPECT_EQ(runs[1].date.ticks, DateTime::FromCalendar(2025, 1, 3, 12, 0, 30).ticks);
    EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "runs.json"));
}

TEST(LocalRanking, AContractSignedAgainAfterAKillIsOneRun) {
    // The run is written before the save; a kill in between leaves the save before the
    // contract, and the player signs it again.
    Harness h;
    LocalRanking ranking;
    ASSERT_TRUE(ranking.RecordRunAtContractSigning(RecordAt(100, 1)));
    ASSERT_TRUE(ranking.RecordRunAtContractSigning(RecordAt(412, 2)));
    h.AdvanceClock(60);
    // Contract 2 again, a minute later. The newer signing replaces the 412 instead of adding a
    // third run, and contract 1 is left alone.
    ASSERT_TRUE(ranking.RecordRunAtContractSigning(RecordAt(415, 2)));
    // A newly made object does the reading, so the answer can't come from anything `ranking` holds
    // in memory.
    const auto runs = LocalRanking().Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].score, 100);
    EXPECT_EQ(runs[1].contractNumber, 2);
    EXPECT_EQ(runs[1].score, 415) << "the signing the save holds";
}

TEST(LocalRanking, AMissingTruncatedOrDamagedFileReadsAsNoRunsWithALogLine) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        // A missing file is the normal state before the first signing, hence a plain line; a file
        // that is there but can't be read as runs earns a warning.
        LogLevel level;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"missing", nullptr, LogLevel::Plain},
             {"empty", "", LogLevel::Warning},
             {"truncated", R"({"runs":[{"contract":1,"score":5,"sig)", LogLevel::Warning},
             {"not JSON", "\x89PNG\r\n", LogLevel::Warning},
             {"no list", R"({"runs":{}})", LogLevel::Warning},
             {"a list only", R"([1,2])", LogLevel::Warning},
             {"score as text", R"({"runs":[{"contract":1,"score":"5","signedAt":0}]})", LogLevel::Warning},
             {"contract 0", R"({"runs":[{"contract":0,"score":5,"signedAt":0}]})", LogLevel::Warning},
             {"score too big", R"({"runs":[{"contract":1,"score":18446744073709551615,"signedAt":0}]})",
              LogLevel::Warning},
             {"fractional score", R"({"runs":[{"contract":1,"score":2.5,"signedAt":0}]})", LogLevel::Warning},
         }) {
        // A new harness for each case, made before the file is written, because the file goes into
        // that harness's data directory and the log is searched for that case's line.
        Harness h;
        const auto file = h.dataDir() / "runs.json";
        // Null and "" are different cases: null writes nothing, while "" leaves a file of zero
        // bytes, which counts as damaged.
        if (c.text != nullptr) {
            ASSERT_TRUE(WriteFileAtomically(file, c.text));
        }
        LocalRanking ranking;
        EXPECT_TRUE(ranking.Runs().empty()) << c.what;
        EXPECT_TRUE(h.log().Contains(file.string(), c.level)) << c.what;
    }
}

TEST(LocalRanking, ARunRecordedOverADamagedFileStartsANewListAndKeepsTheOldFileAside) {
    Harness h;
    const auto file = h.dataDir() / "runs.json";
    ASSERT_TRUE(WriteFileAtomically(file, R"({"runs":[{"contract":1,"sc)"));
    LocalRanking ranking;
    EXPECT_TRUE(ranking.RecordRunAtContractSigning(RecordAt(7, 3)));

    const auto runs = ranking.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].score, 7);
    // The old bytes must survive unchanged under the second name. ReadWholeFile gives an optional,
    // so a file that was not set aside compares unequal and fails here.
    EXPECT_EQ(ReadWholeFile(h.dataDir() / "runs.damaged.json"), R"({"runs":[{"contract":1,"sc)");
    EXPECT_TRUE(h.log().Contains("starting a new list", LogLevel::Warning));
}

TEST(LocalRanking, ARunThatCannotBeWrittenIsRefusedWithAWarning) {
    Harness h;
    // A directory under this name can't be read as a file or replaced by one, so the write fails
    // whatever the rights of the user running the test.
    std::filesystem::create_directory(h.dataDir() / "runs.json");  // a directory where the file should be
    LocalRanking ranking;
    EXPECT_FALSE(ranking.RecordRunAtContractSigning(RecordAt(7, 3)));
    EXPECT_TRUE(h.log().Contains("is not kept", LogLevel::Warning));
}
