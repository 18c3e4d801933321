// The ranking client's files in the data directory: the identity made once and kept private,
// a damaged identity or queue logged and replaced, and the address the file stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "services/online_ranking.h"

namespace {

// A data directory of its own for each test. Declare it before any OnlineRanking that uses it:
// locals are destroyed in reverse order, so the ranking is gone before the folder is deleted.
struct Folder {
    std::filesystem::path path = [] {
        // mkdtemp overwrites the six X's in place with a unique suffix, so the pattern has to be a
        // writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "storeys-ranking-files-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    ~Folder() { std::filesystem::remove_all(path); }
    nlohmann::json identity() const {
        // Without an identity file this parses the text "null" and gives a JSON null instead of
        // throwing.
        return nlohmann::json::parse(engine::ReadWholeFile(path / OnlineRanking::kFileName).value_or("null"));
    }
};

}  // namespace

// The first object lives in an inner scope, so the second one has only the file to learn the id
// and name from.
TEST(OnlineRankingFiles, TheIdentityIsMadeOnceAndKeptForTheOwnerOnly) {
    Folder dir;
    std::string id, name;
    {
        OnlineRanking ranking(dir.path, "");
        id = ranking.playerId();
        name = ranking.DisplayName();
    }
    ASSERT_EQ(id.size(), 32u);
    EXPECT_FALSE(name.empty());
    struct stat info {};
    ASSERT_EQ(::stat((dir.path / OnlineRanking::kFileName).c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    OnlineRanking again(dir.path, "");
    EXPECT_EQ(again.playerId(), id);
    EXPECT_EQ(again.DisplayName(), name);
    EXPECT_EQ(again.url(), "");
}

TEST(OnlineRankingFiles, DamagedFilesAreLoggedAndReplacedWithoutStopping) {
    // Each case damages one of the two files. A null text means that file is not written at all,
    // so the queue cases also start without an identity.
    struct Case { const char* identity; const char* queue; const char* says; };
    for (const Case& c : std::initializer_list<Case>{
             {"{\"id\": \"12", nullptr, "holds no whole player id and secret"},
             {"{\"id\": \"ABC\", \"secret\": \"x\"}", nullptr, "holds no whole player id and secret"},
             {nullptr, "[1, 2", "is damaged; its scores are not sent"},
             {nullptr, "{\"scores\": 7}", "is damaged; its scores are not sent"}}) {
        Folder dir;
        if (c.identity) {
            ASSERT_TRUE(engine::WriteFileAtomically(dir.path / OnlineRanking::kFileName, c.identity));
        }
        if (c.queue) {
            ASSERT_TRUE(engine::WriteFileAtomically(dir.path / OnlineRanking::kQueueFileName, c.queue));
        }
        // The capture has to be in place before the constructor runs, since the warning is
        // expected as soon as the object exists.
        engine::LogCapture log;
        OnlineRanking ranking(dir.path, "");
        EXPECT_TRUE(log.Contains(c.says, engine::LogLevel::Warning)) << c.says;
        EXPECT_EQ(ranking.playerId().size(), 32u);
        // Nothing is rescued from a damaged queue: it counts as empty and the game goes on.
        EXPECT_EQ(ranking.QueuedCount(), 0u);
        if (c.identity) {
            EXPECT_EQ(dir.identity()["id"], ranking.playerId()) << "a whole new identity is written";
            EXPECT_TRUE(std::filesystem::exists(dir.path / "ranking.damaged.json"));
        }
    }
}

TEST(OnlineRankingFiles, TheStoredAddressServesWhenNoneIsGiven) {
    Folder dir;
    { OnlineRanking first(dir.path, ""); }
    auto identity = dir.identity();
    identity["url"] = "http://127.0.0.1:9/";
    ASSERT_TRUE(engine::WriteFileAtomically(dir.path / OnlineRanking::kFileName, identity.dump()));
    // The stored address loses its final slash on the way in.
    EXPECT_EQ(OnlineRanking(dir.path, "").url(), "http://127.0.0.1:9");
    // An address given to the constructor wins over the stored one, so port 7 is used although the
    // file says 9.
    EXPECT_EQ(OnlineRanking(dir.path, "http://127.0.0.1:7").url(), "http://127.0.0.1:7");
    engine::MainThreadQueue::Clear();  // what their workers had to say about the closed ports
}

TEST(OnlineRankingFiles, AScoreRecordedJustBeforeQuittingWaitsForTheNextStart) {
    Folder dir;
    const RecordedRun run{77, engine::DateTime::FromUnixSeconds(1'700'000'000), 2};
    {
        // The end of this scope plays the part of quitting: the object is destroyed while the
        // score is still undelivered.
        OnlineRanking ranking(dir.path, "http://127.0.0.1:9");  // nobody listens there
        ASSERT_TRUE(ranking.RecordRun(run));
    }
    OnlineRanking next(dir.path, "");
    // The run has to be in both places after the restart: in the queue, still to be sent, and in
    // the list of runs the player sees.
    EXPECT_EQ(next.QueuedCount(), 1u);
    EXPECT_EQ(next.Runs(), std::vector<RecordedRun>{run});
    // The main thread queue is shared by the whole process, so whatever the workers posted is
    // dropped before another test can meet it.
    engine::MainThreadQueue::Clear();
}
