// The game against a live ranking service: two players in two data directories sign contracts
// and see each other on the leaderboard at the right ranks; with the service stopped the popup
// falls back to this device's runs and the score waits in the queue until the service is back;
// a refused score is dropped; the identity file stays private and its secret out of the log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "popups/leaderboard_popup.h"
#include "popups/options_popup.h"
#include "services/online_ranking.h"
#include "tests/flow/game_run.h"
#include "tests/ranking/service_fixture.h"
#ifdef STOREYS_RANKING_PICTURES
#include "tests/desktop/offscreen.h"
#endif

namespace {

constexpr const char* kBoardRows = "Popups/LeaderboardPopup/Panel/SignIn/List/Viewport/Content";
constexpr const char* kRunRows = "Popups/LeaderboardPopup/Panel/NoSignIn/List/Viewport/Content";

void RealClock(ranking::ServiceSettings& s) {
    s.now = nullptr;
    s.writesPerPlayerPerMinute = 1000;
}

// One player's game: its own data directory (kept between its sessions) and the ranking client
// the desktop program installs.
struct PlayerSession {
    PlayerSession(const std::filesystem::path& dir, const std::string& url)
        : newcomer(!std::filesystem::exists(dir / OnlineRanking::kFileName)),
          run(engine::Harness::Options{.dataDir = dir}),
          ranking(dir, url) {
        RankingSource::Install(&ranking);
        run.h.StepSeconds(4);  // past the first-run welcome
        if (newcomer) {
            run.PassTheIntroductionAndFirstStage();
        } else if (IsOpen("Popups/DailyRewardPopup")) {  // a returning player collects first
            run.TapOn("Popups/DailyRewardPopup/Panel/Claim");
            run.h.StepSeconds(1);
        }
    }
    bool IsOpen(const char* popup) {
        engine::Object* o = run.h.Find(popup);
        auto* fade = o != nullptr ? o->GetComponent<engine::FadeGroup>() : nullptr;
        return fade != nullptr && fade->fullyOpen();
    }
    ~PlayerSession() { RankingSource::Uninstall(&ranking); }

    // Steps frames until `done` holds, letting the worker and the service answer; false
    // after five seconds.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            run.h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    void SignContract(std::int64_t points) {
        run.record().pointsToLeaderboard = points;
        ASSERT_TRUE(RankingSource::current().RecordRunAtContractSigning(run.record()));
        run.record().level += 1;
        ASSERT_TRUE(ranking.WaitUntilSettled(std::chrono::seconds(10)));
        run.h.Step();  // the worker's log lines
    }
    // Opens the leaderboard and waits for the service's answer (or its absence).
    void OpenBoard() {
        run.TapOn("Canvas/TopBar/Leaderboard");
        ASSERT_TRUE(StepUntil([this] {
            return PanelOpen("NoSignIn") ||
                   run.h.Text("Popups/LeaderboardPopup/Panel/SignIn/OwnRank") != StringLookup::Lookup("Leaderboard_Asking");
        }));
        run.h.StepSeconds(0.3f);
        ASSERT_TRUE(IsOpen("Popups/LeaderboardPopup")) << "the tap on the leaderboard button did not land";
    }
    void CloseBoard() {
        run.TapOn("Popups/LeaderboardPopup/Panel/Close");
        run.h.StepSeconds(0.3f);
    }
    std::vector<std::vector<std::string>> Rows(const char* list) {
        std::vector<std::vector<std::string>> rows;
        engine::Object* content = run.h.Find(list);
        for (std::size_t i = 0; content != nullptr && i < content->childCount(); ++i) {
            const engine::Object* row = content->child(i);
            rows.push_back({row->Find("Rank")->GetComponent<engine::Label>()->text(),
                            row->Find("Name")->GetComponent<engine::Label>()->text(),
                            row->Find("Points")->GetComponent<engine::Label>()->text()});
        }
        return rows;
    }
    bool PanelOpen(const char* name) {
        return run.h.Find(std::string("Popups/LeaderboardPopup/Panel/") + name)->GetComponent<engine::FadeGroup>()->fullyOpen();
    }
    std::string name() { return ranking.DisplayName(); }

    bool newcomer;
    GameRun run;
    OnlineRanking ranking;
};

struct Folders {
    std::filesystem::path a = MakeTempFolder("player-a"), b = MakeTempFolder("player-b");
    ~Folders() {
        std::error_code ignored;
        std::filesystem::remove_all(a, ignored);
        std::filesystem::remove_all(b, ignored);
    }
};

}  // namespace

TEST(OnlineRanking, TwoPlayersSeeEachOtherAtTheirRanksAndAQueuedScoreArrivesWhenTheServiceIsBack) {
    ServiceFixture service(RealClock);
    Folders folders;
    std::string nameA, nameB;
    {
        PlayerSession a(folders.a, service.url(""));
        nameA = a.name();
        a.SignContract(300);
        EXPECT_EQ(a.ranking.QueuedCount(), 0u);
    }
    {
        PlayerSession b(folders.b, service.url(""));
        nameB = b.name();
        ASSERT_NE(nameA, nameB);
        b.SignContract(480);
        b.OpenBoard();
        EXPECT_TRUE(b.PanelOpen("SignIn"));
        EXPECT_EQ(b.run.h.Text("Popups/LeaderboardPopup/Panel/SignIn/OwnRank"), "Your rank: 1 of 2");
        EXPECT_EQ(b.Rows(kBoardRows), (std::vector<std::vector<std::string>>{{"1", nameB, "480"}, {"2", nameA, "300"}}));
#ifdef STOREYS_RANKING_PICTURES
        // The README's picture of the shared board, when asked for.
        if (const char* shot = std::getenv("STOREYS_RANKING_SHOT")) {
            desktop_test::Offscreen screen(540, 960);
            screen.Draw(b.run.h.engine());
            EXPECT_TRUE(screen.SavePng(shot)) << shot;
        }
#endif
    }
    {
        PlayerSession a(folders.a, service.url(""));
        EXPECT_EQ(a.name(), nameA) << "the identity is the one of the first session";
        a.OpenBoard();
        EXPECT_EQ(a.run.h.Text("Popups/LeaderboardPopup/Panel/SignIn/OwnRank"), "Your rank: 2 of 2");
        EXPECT_EQ(a.Rows(kBoardRows), (std::vector<std::vector<std::string>>{{"1", nameB, "480"}, {"2", nameA, "300"}}));
        a.CloseBoard();

        // The service goes away: the contract's score waits in the data directory, and the
        // popup says why there is no board above this device's runs.
        service.StopService();
        a.run.record().level = 2;  // the first session's contract was the first one
        a.SignContract(560);
        EXPECT_EQ(a.ranking.QueuedCount(), 1u);
        const auto queued = engine::ReadWholeFile(folders.a / OnlineRanking::kQueueFileName);
        ASSERT_TRUE(queued);
        EXPECT_EQ(nlohmann::json::parse(*queued)["scores"][0]["score"], 560);
        EXPECT_TRUE(a.run.h.log().Contains("cannot be reached", engine::LogLevel::Warning));
        a.OpenBoard();
        EXPECT_TRUE(a.PanelOpen("NoSignIn"));
        EXPECT_EQ(a.run.h.Text("Popups/LeaderboardPopup/Panel/NoSignIn/Text"),
                  StringLookup::Lookup("Leaderboard_NotSignedIn"));
        const auto runs = a.Rows(kRunRows);
        ASSERT_EQ(runs.size(), 3u);  // two contracts and the run in progress
        EXPECT_EQ(runs[0][2], "560");
        a.CloseBoard();
    }
    // The next session finds the queue and sends it, the service being back.
    service.StartService();
    ASSERT_TRUE(std::filesystem::exists(folders.a / OnlineRanking::kQueueFileName));
    {
        PlayerSession a(folders.a, service.url(""));
        ASSERT_TRUE(a.ranking.WaitUntilSettled(std::chrono::seconds(10)));
        EXPECT_EQ(a.ranking.QueuedCount(), 0u);
        a.OpenBoard();
        EXPECT_EQ(a.Rows(kBoardRows), (std::vector<std::vector<std::string>>{{"1", nameA, "560"}, {"2", nameB, "480"}}));
    }
}

TEST(OnlineRanking, ARefusedScoreIsDroppedAndTheOnesAfterItAreSent) {
    ServiceFixture service(RealClock);
    Folders folders;
    PlayerSession a(folders.a, service.url(""));
    a.SignContract(200);
    // A save put back from an older copy: its score is below the one on the board.
    a.SignContract(150);
    EXPECT_EQ(a.ranking.QueuedCount(), 0u);
    EXPECT_TRUE(a.run.h.log().Contains("refused the score 150", engine::LogLevel::Warning));
    a.SignContract(250);
    EXPECT_TRUE(a.run.h.log().Contains("the score 250 of contract", engine::LogLevel::Plain));
    const auto top = nlohmann::json::parse(service.Get("/v1/top").body);
    EXPECT_EQ(top["players"][0]["score"], 250);
}

TEST(OnlineRanking, TheIdentityStaysPrivateAndTheNameChosenInTheOptionsReachesTheBoard) {
    ServiceFixture service(RealClock);
    Folders folders;
    PlayerSession a(folders.a, service.url(""));
    a.SignContract(20);
    struct stat info {};
    ASSERT_EQ(::stat((folders.a / OnlineRanking::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const auto identity = nlohmann::json::parse(*engine::ReadWholeFile(folders.a / OnlineRanking::kFileName));
    const std::string secret = identity["secret"];
    ASSERT_EQ(secret.size(), 64u);

    // The options' name button picks another name, which the service then shows.
    const std::string before = a.name();
    a.run.gm().optionsPopup->ShowPopup();
    a.run.h.StepSeconds(0.3f);
    ASSERT_TRUE(a.run.h.Press("Popups/OptionsPopup/Panel/RankingName"));
    a.run.h.Step();
    const std::string chosen = a.name();
    EXPECT_EQ(a.run.h.Text("Popups/OptionsPopup/Panel/RankingName/Text"), chosen);
    ASSERT_TRUE(a.ranking.WaitUntilSettled(std::chrono::seconds(10)));
    a.run.h.Step();
    if (chosen != before) {
        EXPECT_EQ(nlohmann::json::parse(service.Get("/v1/top").body)["players"][0]["name"], chosen);
    }
    for (const auto& line : a.run.h.log().lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}
