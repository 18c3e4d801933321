// The leaderboard popup built by its builder: the shared board of a ranking service in the
// signed-in panel; without a service, or without an answer, the not-signed-in panel with the
// reason and this device's runs with the run in progress; the closing; and its button on the
// main screen.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "popups/leaderboard_popup.h"
#include "scenes/builders.h"
#include "services/ranking_source.h"
#include "tests/flow/game_run.h"

using namespace engine;

namespace {

// Gives the popup short fixed texts, so the checks do not depend on the game's own wording. A key
// missing from the table gives an empty string.
class FakeTexts final : public StringLookup {
public:
    std::string StringForKey(const std::string& key) override {
        static const std::map<std::string, std::string> kTexts = {
            {"Leaderboard_Title", "Leaderboard"}, {"Leaderboard_CurrentRun", "This run"},
            {"Leaderboard_Contract", "Contract"}, {"Leaderboard_NotSignedIn", "Offline"},
            {"Leaderboard_NoAddress", "No address"}, {"Leaderboard_Asking", "Asking"},
            {"Leaderboard_YourRank", "Rank {0} of {1}"}, {"Leaderboard_NotRanked", "Not ranked"},
            {"Leaderboard_Close", "Close"}};
        auto it = kTexts.find(key);
        return it == kTexts.end() ? std::string() : it->second;
    }
};

// Answers the board request at once with `board`, or keeps it for the test to answer.
class FakeRanking final : public RankingSource {
public:
    void RequestBoard(std::function<void(RankingBoard)> done) override {
        // While `hold` is set, requests queue up in the order they were made. The test answers one
        // by calling it with a board of its choice, even after the popup has closed.
        if (hold) {
            held.push_back(std::move(done));
        } else {
            done(board);
        }
    }
    std::vector<RecordedRun> Runs() override { return runs; }
    bool RecordRun(const RecordedRun& run) override {
        runs.push_back(run);
        return true;
    }
    RankingBoard board;  // no service
    bool hold = false;
    std::vector<std::function<void(RankingBoard)>> held;
    std::vector<RecordedRun> runs;
};

// The runs are signed at noon UTC in December 2024, so `day` alone decides the date that a row
// shows.
RecordedRun SignedRun(std::int64_t score, int contract, int day) {
    return {score, DateTime::FromCalendar(2024, 12, day, 12, 0, 0, DateTimeKind::Utc), contract};
}

constexpr const char* kPopup = "Canvas/LeaderboardPopup";
// The two panels have separate lists: this one holds the device's runs, the next one the shared
// board.
constexpr const char* kRows = "Canvas/LeaderboardPopup/Panel/NoSignIn/List/Viewport/Content";
constexpr const char* kBoardRows = "Canvas/LeaderboardPopup/Panel/SignIn/List/Viewport/Content";

// Installs the fakes and a player record, then builds the popup in a scene of its own. The
// destructor's body runs before the members are destroyed, so the fakes are uninstalled while they
// still exist, and `h`, declared first, goes last, when neither is installed any more.
class PopupScene {
public:
    PopupScene() {
        StringLookup::Install(&texts);
        RankingSource::Install(&ranking);
        auto record = std::make_unique<PlayerManager>(PlayerManager::Empty{});
        record->level = 3;
        // This becomes the score of the run in progress, so "This run" sorts between positive and
        // negative scores.
        record->pointsToLeaderboard = 0;
        PlayerManager::SetInstance(std::move(record));
        // `popup` is set when the scene is built, not when it is registered, which is why the
        // constructor also loads the scene and steps once.
        h.engine().RegisterScene("main", [this] {
            Object* canvas = Object::Create("Canvas");
            canvas->AddComponent<RectTransform>()->Stretch();
            popup = scenes::BuildLeaderboardPopup(canvas);
        });
        h.engine().LoadScene("main");
        h.Step();
    }
    ~PopupScene() {
        PlayerManager::SetInstance(nullptr);
        RankingSource::Uninstall(&ranking);
        StringLookup::Uninstall(&texts);
    }

    FadeGroup& fade(const char* path = kPopup) { return *h.Find(path)->GetComponent<FadeGroup>(); }
    std::size_t rowCount(const char* list = kRows) { return h.Find(list)->childCount(); }
    // Nothing here is checked for null or range, so assert the row count before reading rows.
    std::string RowText(std::size_t row, const char* part, const char* list = kRows) {
        return h.Find(list)->child(row)->Find(part)->GetComponent<Label>()->text();
    }

    Harness h;
    FakeTexts texts;
    FakeRanking ranking;
    LeaderboardPopup* popup = nullptr;
};

}  // namespace

TEST(PlayerData, ReadsNameScoreAndUidInThatOrder) {
    // The constructor takes uid, name, score, while the text puts the name first and the uid last.
    EXPECT_EQ(PlayerData("u7", "Ann", -12).ToString(), "Ann, -12, u7");
    const PlayerData empty;
    // With the defaults the separators remain around a score of 0.
    EXPECT_EQ(empty.ToString(), ", 0, ");
    EXPECT_EQ(PlayerDataRoot({empty, PlayerData("a", "b", 1)}).playerData.size(), 2u);
}

TEST(LeaderboardPopup, WithoutAServiceSaysSoAndListsTheRunsAndTheRunInProgressBestFirst) {
    PopupScene s;
    // Given out of order on purpose: the popup has to sort them by score.
    s.ranking.runs = {SignedRun(412, 1, 27), SignedRun(-3, 2, 29), SignedRun(1187, 3, 30)};
    s.popup->Show();
    // Long enough for the opening fade to finish; `fullyOpen` would be false during it.
    s.h.StepSeconds(0.25f);
    EXPECT_TRUE(s.fade().fullyOpen());
    EXPECT_TRUE(s.fade("Canvas/LeaderboardPopup/Panel/NoSignIn").fullyOpen());
    EXPECT_EQ(s.fade("Canvas/LeaderboardPopup/Panel/SignIn").alpha, 0);
    EXPECT_EQ(s.h.Text(std::string(kPopup) + "/Panel/Title"), "Leaderboard");
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/NoSignIn/Text"), "No address");

    struct Want {
        const char *rank, *name, *points;
        bool current;
    };
    // The run in progress is ranked with the recorded ones: 1187, 412, 0, -3 puts it third. Ranks
    // count from 1.
    const Want want[] = {{"1", "Contract 3, 2024-12-30", "1187", false},
                         {"2", "Contract 1, 2024-12-27", "412", false},
                         {"3", "This run", "0", true},
                         {"4", "Contract 2, 2024-12-29", "-3", false}};
    ASSERT_EQ(s.rowCount(), std::size(want));
    // The popup keeps its own list of row panels beside the objects in the scene, and the two must
    // agree in length.
    ASSERT_EQ(s.popup->slotsOfLeaderboard.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s.RowText(i, "Rank"), want[i].rank) << i;
        EXPECT_EQ(s.RowText(i, "Name"), want[i].name) << i;
        EXPECT_EQ(s.RowText(i, "Points"), want[i].points) << i;
        const LeaderoardPanel& row = *s.popup->slotsOfLeaderboard[i];
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        // The background colour alone sets the run in progress apart from the others.
        EXPECT_EQ(row.background->color, want[i].current ? s.popup->currentRunColor : s.popup->rowColor) << i;
    }

    // Opening again lists each run once.
    s.popup->Show();
    s.h.Step();
    // Still four rows, not eight: showing an open popup replaces the list and does not add to it.
    EXPECT_EQ(s.rowCount(), std::size(want));
}

TEST(LeaderboardPopup, AServiceWithoutAnAnswerShowsWhyAndTheRunsOfThisDevice) {
    PopupScene s;
    s.ranking.board.state = RankingBoard::State::Unreachable;
    s.ranking.runs = {SignedRun(412, 1, 27)};
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    EXPECT_TRUE(s.fade().fullyOpen());
    EXPECT_TRUE(s.fade("Canvas/LeaderboardPopup/Panel/NoSignIn").fullyOpen());
    const FadeGroup& board = s.fade("Canvas/LeaderboardPopup/Panel/SignIn");
    // Being transparent is not enough: a hidden panel must also stop taking and blocking presses,
    // or it could get in the way of the panel that is shown.
    EXPECT_EQ(board.alpha, 0);
    EXPECT_FALSE(board.interactable);
    EXPECT_FALSE(board.blocksRaycasts);
    // A service that cannot be reached gives another reason than having no service at all, which
    // reads "No address".
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/NoSignIn/Text"), "Offline");
    // The recorded run and the run in progress, which scores 0 and so comes second.
    ASSERT_EQ(s.rowCount(), 2u);
    EXPECT_EQ(s.RowText(0, "Name"), "Contract 1, 2024-12-27");
    EXPECT_EQ(s.rowCount(kBoardRows), 0u);
}

TEST(LeaderboardPopup, TheSharedBoardListsTheBestAndThePlayersOwnRankAmongItsNeighbours) {
    PopupScene s;
    // Holding the answer back makes the waiting state visible to the test.
    s.ranking.hold = true;
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    // Until the service answers, the board's panel says it is asking.
    EXPECT_TRUE(s.fade("Canvas/LeaderboardPopup/Panel/SignIn").fullyOpen());
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/SignIn/OwnRank"), "Asking");
    ASSERT_EQ(s.ranking.held.size(), 1u);

    RankingBoard board;
    board.state = RankingBoard::State::Ready;
    // Ranks come from the service as they are: equal scores share a rank, so 90, 90, 70 are ranked
    // 1, 1, 3.
    board.top = {{"a", "Ana", 90, 1}, {"b", "Bo", 90, 1}, {"c", "Cy", 70, 3}};
    // The player's own entry is among the neighbours, and Zed has the same score and rank, so
    // neither of those can tell which row to highlight.
    board.around = {{"x", "Xu", 12, 8}, {"me", "Me", 11, 9}, {"z", "Zed", 11, 9}};
    board.own = RankedPlayer{"me", "Me", 11, 9};
    board.total = 40;
    // Answers the request kept since the popup was shown; the rows are filled from this call on.
    s.ranking.held[0](board);
    s.h.Step();
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/SignIn/OwnRank"), "Rank 9 of 40");
    // The best come first and the neighbours follow. The own row is therefore at index 3 + 1 = 4,
    // the one highlighted below.
    const char* const want[][3] = {{"1", "Ana", "90"}, {"1", "Bo", "90"}, {"3", "Cy", "70"},
                                   {"8", "Xu", "12"},  {"9", "Me", "11"}, {"9", "Zed", "11"}};
    ASSERT_EQ(s.rowCount(kBoardRows), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s.RowText(i, "Rank", kBoardRows), want[i][0]) << i;
        EXPECT_EQ(s.RowText(i, "Name", kBoardRows), want[i][1]) << i;
        EXPECT_EQ(s.RowText(i, "Points", kBoardRows), want[i][2]) << i;
        EXPECT_EQ(s.popup->slotsOfLeaderboard[i]->background->color,
                  i == 4 ? s.popup->currentRunColor : s.popup->rowColor) << i;
    }

    // A player among the best is listed once, and one not yet on the board is told how to join.
    board.around = {{"b", "Bo", 90, 1}, {"c", "Cy", 70, 3}};
    board.own.reset();
    // From here a request is answered inside `Show` itself, so the popup must cope with a callback
    // that comes before the request returns.
    s.ranking.hold = false;
    s.ranking.board = board;
    s.popup->Show();
    s.h.Step();
    // Three of the best and two neighbours would make five rows, but Bo and Cy are already listed.
    EXPECT_EQ(s.rowCount(kBoardRows), 3u);
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/SignIn/OwnRank"), "Not ranked");

    // An answer that comes after the popup closed fills nothing.
    s.ranking.hold = true;
    s.popup->Show();
    // Closed in the same frame, with the request still open.
    s.popup->Hide();
    s.h.StepSeconds(0.25f);
    // The last entry belongs to the latest `Show`; the first one, answered earlier, is still in
    // the list.
    s.ranking.held.back()(board);
    s.h.Step();
    EXPECT_EQ(s.rowCount(kBoardRows), 0u);
    EXPECT_TRUE(s.popup->slotsOfLeaderboard.empty());
}

TEST(LeaderboardPopup, ClosingDestroysTheRowsAndWithAnEmptyListOnlyHides) {
    PopupScene s;
    // One recorded run and the run in progress give the two rows expected below.
    s.ranking.runs = {SignedRun(5, 1, 27)};
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    ASSERT_EQ(s.rowCount(), 2u);
    ASSERT_TRUE(s.h.Press("Canvas/LeaderboardPopup/Panel/Close"));
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.rowCount(), 0u);
    // The popup's own list has to be emptied with the rows, or it would go on pointing at
    // destroyed panels.
    EXPECT_TRUE(s.popup->slotsOfLeaderboard.empty());
    EXPECT_EQ(s.fade().alpha, 0);
    EXPECT_FALSE(s.fade().blocksRaycasts);

    // With nothing to list, the close only hides.
    s.ranking.runs.clear();
    // Clearing the recorded runs is not enough for an empty list: without a player record there is
    // no "This run" row either.
    PlayerManager::SetInstance(nullptr);
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    s.popup->Hide();
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.fade().alpha, 0);
    EXPECT_EQ(s.rowCount(), 0u);
}

// Runs in the whole game and not in the small scene above, so the popup sits under "Popups" and is
// opened by the real button.
TEST(LeaderboardPopup, TheTopBarButtonShowsTheRunsOfTwoSigningsAndTheRunInProgress) {
    GameRun run;
    run.h.StepSeconds(4);  // the first-run welcome
    const std::string rows = "Popups/LeaderboardPopup/Panel/NoSignIn/List/Viewport/Content";
    const AudioSource& click = *run.h.Find("ClickSound")->GetComponent<AudioSource>();
    // Compared by difference, since the sound may have played before this point.
    const int clicks = click.playCount();
    ASSERT_TRUE(run.h.Press("Canvas/TopBar/Leaderboard"));
    run.h.StepSeconds(0.25f);
    EXPECT_EQ(click.playCount(), clicks + 1);
    EXPECT_TRUE(run.h.Find("Popups/LeaderboardPopup")->GetComponent<FadeGroup>()->fullyOpen());
    ASSERT_EQ(run.h.Find(rows)->childCount(), 1u) << "no contract signed in this data directory yet";
    // A path by name is enough while there is one row; with several, the rows are taken by index,
    // as below.
    EXPECT_EQ(run.h.Text(rows + "/Row/Name"), "This run");
    ASSERT_TRUE(run.h.Press("Popups/LeaderboardPopup/Panel/Close"));
    run.h.StepSeconds(0.25f);

    // Two contracts signed, as the office signs them: the run is recorded, then the reset
    // raises the level (and the spending count goes on).
    for (const std::int64_t points : {40, 75}) {
        run.record().pointsToLeaderboard = points;
        ASSERT_TRUE(RankingSource::current().RecordRunAtContractSigning(run.record()));
        run.record().level += 1;
        run.h.AdvanceClock(86'400);
    }
    // Higher than both signed runs, so the run in progress moves to the top.
    run.record().pointsToLeaderboard = 90;
    // Opening again reads the runs anew, so the list grows from one row to three.
    ASSERT_TRUE(run.h.Press("Canvas/TopBar/Leaderboard"));
    run.h.StepSeconds(0.25f);
    ASSERT_EQ(run.h.Find(rows)->childCount(), 3u);
    const char* const want[][3] = {{"1", "This run", "90"},
                                   {"2", "Contract 2, 2025-01-02", "75"},
                                   {"3", "Contract 1, 2025-01-01", "40"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const Object* row = run.h.Find(rows)->child(i);
        EXPECT_EQ(row->Find("Rank")->GetComponent<Label>()->text(), want[i][0]) << i;
        EXPECT_EQ(row->Find("Name")->GetComponent<Label>()->text(), want[i][1]) << i;
        EXPECT_EQ(row->Find("Points")->GetComponent<Label>()->text(), want[i][2]) << i;
    }
}
