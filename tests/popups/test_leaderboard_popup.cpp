// The leaderboard popup built by its builder: the ranked list with the run in progress, the
// not-signed-in panel of an offline source, and the closing; and its button on the main screen.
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

// Most tests here build the popup alone, with fake texts and a ranking source whose runs and
// online state they set directly. Show() reads that source and fills the list, and the tests look
// at the row objects under the scroll content after stepping time past the fade. The last test
// uses the whole game through GameRun instead, from the top-bar button to runs recorded by the
// installed source. Texts, source and player record are process-wide and are removed when the
// scene ends.
class FakeTexts final : public StringLookup {
public:
    std::string StringForKey(const std::string& key) override {
        static const std::map<std::string, std::string> kTexts = {
            {"Leaderboard_Title", "Leaderboard"}, {"Leaderboard_CurrentRun", "This run"},
            {"Leaderboard_Contract", "Contract"}, {"Leaderboard_NotSignedIn", "Offline"},
            {"Leaderboard_Close", "Close"}};
        auto it = kTexts.find(key);
        return it == kTexts.end() ? std::string() : it->second;
    }
};

// The fields are public so that a test can change what the popup finds at its next Show() without
// building the scene again.
class FakeRanking final : public RankingSource {
public:
    bool IsOnline() override { return online; }
    std::vector<RecordedRun> Runs() override { return runs; }
    bool RecordRun(const RecordedRun& run) override {
        runs.push_back(run);
        return true;
    }
    bool online = true;
    std::vector<RecordedRun> runs;
};

// The runs are dated at noon UTC in December 2024, and the day appears in the row's name: contract
// 3 on day 30 reads "Contract 3, 2024-12-30".
RecordedRun SignedRun(std::int64_t score, int contract, int day) {
    return {score, DateTime::FromCalendar(2024, 12, day, 12, 0, 0, DateTimeKind::Utc), contract};
}

constexpr const char* kPopup = "Canvas/LeaderboardPopup";
constexpr const char* kRows = "Canvas/LeaderboardPopup/Panel/SignIn/List/Viewport/Content";

class PopupScene {
public:
    // The record is filled in before its ownership passes to PlayerManager, and everything is
    // installed before the scene loads. Its 0 points become the score of the "This run" row.
    PopupScene() {
        StringLookup::Install(&texts);
        RankingSource::Install(&ranking);
        auto record = std::make_unique<PlayerManager>(PlayerManager::Empty{});
        record->level = 3;
        record->pointsToLeaderboard = 0;
        PlayerManager::SetInstance(std::move(record));
        h.engine().RegisterScene("main", [this] {
            Object* canvas = Object::Create("Canvas");
            canvas->AddComponent<RectTransform>()->Stretch();
            popup = scenes::BuildLeaderboardPopup(canvas);
        });
        h.engine().LoadScene("main");
        h.Step();
    }
    // The fakes are members, so they are uninstalled here, before their own destruction.
    ~PopupScene() {
        PlayerManager::SetInstance(nullptr);
        RankingSource::Uninstall(&ranking);
        StringLookup::Uninstall(&texts);
    }

    // Without a path this is the fade of the whole popup; the signed-in and offline panels inside
    // it have fades of their own.
    FadeGroup& fade(const char* path = kPopup) { return *h.Find(path)->GetComponent<FadeGroup>(); }
    std::size_t rowCount() { return h.Find(kRows)->childCount(); }
    // Rows are looked up by their position among the children, so the tests check the order in the
    // list as well as the texts.
    std::string RowText(std::size_t row, const char* part) {
        return h.Find(kRows)->child(row)->Find(part)->GetComponent<Label>()->text();
    }

    Harness h;
    FakeTexts texts;
    FakeRanking ranking;
    LeaderboardPopup* popup = nullptr;
};

}  // namespace

TEST(PlayerData, ReadsNameScoreAndUidInThatOrder) {
    // The constructor takes uid, name and score, while the text puts the uid last.
    EXPECT_EQ(PlayerData("u7", "Ann", -12).ToString(), "Ann, -12, u7");
    const PlayerData empty;
    // A default entry has empty texts and score 0, which leaves only the separators around the
    // number.
    EXPECT_EQ(empty.ToString(), ", 0, ");
    EXPECT_EQ(PlayerDataRoot({empty, PlayerData("a", "b", 1)}).playerData.size(), 2u);
}

TEST(LeaderboardPopup, ListsTheRecordedRunsAndTheRunInProgressBestFirstFromRankOne) {
    PopupScene s;
    // The runs are given out of order and one is negative, so the current run's 0 has to be sorted
    // in between 412 and -3, not put at an end.
    s.ranking.runs = {SignedRun(412, 1, 27), SignedRun(-3, 2, 29), SignedRun(1187, 3, 30)};
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    EXPECT_TRUE(s.fade().fullyOpen());
    EXPECT_TRUE(s.fade("Canvas/LeaderboardPopup/Panel/SignIn").fullyOpen());
    EXPECT_EQ(s.fade("Canvas/LeaderboardPopup/Panel/NoSignIn").alpha, 0);
    EXPECT_EQ(s.h.Text(std::string(kPopup) + "/Panel/Title"), "Leaderboard");

    struct Want {
        const char *rank, *name, *points;
        bool current;
    };
    const Want want[] = {{"1", "Contract 3, 2024-12-30", "1187", false},
                         {"2", "Contract 1, 2024-12-27", "412", false},
                         {"3", "This run", "0", true},
                         {"4", "Contract 2, 2024-12-29", "-3", false}};
    ASSERT_EQ(s.rowCount(), std::size(want));
    // The popup keeps its own list of rows beside the child objects; the two must agree in length
    // and order.
    ASSERT_EQ(s.popup->slotsOfLeaderboard.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(s.RowText(i, "Rank"), want[i].rank) << i;
        EXPECT_EQ(s.RowText(i, "Name"), want[i].name) << i;
        EXPECT_EQ(s.RowText(i, "Points"), want[i].points) << i;
        const LeaderoardPanel& row = *s.popup->slotsOfLeaderboard[i];
        EXPECT_EQ(row.number, static_cast<int>(i) + 1);
        // The run in progress is marked by its background alone; its rank is counted like that of
        // the others.
        EXPECT_EQ(row.background->color, want[i].current ? s.popup->currentRunColor : s.popup->rowColor) << i;
    }

    // Opening again lists each run once.
    s.popup->Show();
    // The popup is still open here, so Show() meets a list that is already filled. Adding to it
    // would give eight rows.
    s.h.Step();
    EXPECT_EQ(s.rowCount(), std::size(want));
}

TEST(LeaderboardPopup, AnOfflineSourceShowsTheNotSignedInPanelAndNoList) {
    PopupScene s;
    s.ranking.online = false;
    // A recorded run is present, so an empty list below can only come from the source being
    // offline.
    s.ranking.runs = {SignedRun(412, 1, 27)};
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    EXPECT_TRUE(s.fade().fullyOpen());
    EXPECT_TRUE(s.fade("Canvas/LeaderboardPopup/Panel/NoSignIn").fullyOpen());
    const FadeGroup& list = s.fade("Canvas/LeaderboardPopup/Panel/SignIn");
    EXPECT_EQ(list.alpha, 0);
    EXPECT_FALSE(list.interactable);
    // A list that is merely transparent would still catch presses meant for the panel shown in its
    // place.
    EXPECT_FALSE(list.blocksRaycasts);
    EXPECT_EQ(s.h.Text("Canvas/LeaderboardPopup/Panel/NoSignIn/Text"), "Offline");
    EXPECT_EQ(s.rowCount(), 0u);
}

TEST(LeaderboardPopup, ClosingDestroysTheRowsAndWithAnEmptyListOnlyHides) {
    PopupScene s;
    s.ranking.runs = {SignedRun(5, 1, 27)};
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    // One recorded run and the run in progress.
    ASSERT_EQ(s.rowCount(), 2u);
    ASSERT_TRUE(s.h.Press("Canvas/LeaderboardPopup/Panel/Close"));
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.rowCount(), 0u);
    // The popup's list must be emptied together with the objects, or it would keep pointers to
    // destroyed rows.
    EXPECT_TRUE(s.popup->slotsOfLeaderboard.empty());
    EXPECT_EQ(s.fade().alpha, 0);
    EXPECT_FALSE(s.fade().blocksRaycasts);

    // Offline, the list stays empty: the close only hides.
    s.ranking.online = false;
    s.popup->Show();
    s.h.StepSeconds(0.25f);
    // Hide() is called directly this time, with no rows to remove; the popup must still fade out.
    s.popup->Hide();
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.fade().alpha, 0);
    EXPECT_EQ(s.rowCount(), 0u);
}

TEST(LeaderboardPopup, TheTopBarButtonShowsTheRunsOfTwoSigningsAndTheRunInProgress) {
    GameRun run;
    run.h.StepSeconds(4);  // the first-run welcome
    const std::string rows = "Popups/LeaderboardPopup/Panel/SignIn/List/Viewport/Content";
    const AudioSource& click = *run.h.Find("ClickSound")->GetComponent<AudioSource>();
    // The click sound is compared with an earlier count, because it may have played before this
    // point.
    const int clicks = click.playCount();
    ASSERT_TRUE(run.h.Press("Canvas/TopBar/Leaderboard"));
    run.h.StepSeconds(0.25f);
    EXPECT_EQ(click.playCount(), clicks + 1);
    EXPECT_TRUE(run.h.Find("Popups/LeaderboardPopup")->GetComponent<FadeGroup>()->fullyOpen());
    // The one row is the run in progress, which is listed even when nothing has been recorded.
    ASSERT_EQ(run.h.Find(rows)->childCount(), 1u) << "no contract signed in this data directory yet";
    EXPECT_EQ(run.h.Text(rows + "/Row/Name"), "This run");
    ASSERT_TRUE(run.h.Press("Popups/LeaderboardPopup/Panel/Close"));
    // The first popup must have finished closing before the test goes on and presses the same
    // top-bar button again.
    run.h.StepSeconds(0.25f);

    // Two contracts signed, as the office signs them: the run is recorded, then the reset
    // raises the level (and the spending count goes on).
    for (const std::int64_t points : {40, 75}) {
        // The first pass records 40 points as contract 1 on 2025-01-01. Level and date then both
        // move on by one, so the second pass records 75 as contract 2 on 2025-01-02. Raising the
        // level before recording would number the contracts one too high.
        run.record().pointsToLeaderboard = points;
        ASSERT_TRUE(RankingSource::current().RecordRunAtContractSigning(run.record()));
        run.record().level += 1;
        run.h.AdvanceClock(86'400);
    }
    // 90 beats both recorded scores, so the run in progress moves to rank 1.
    run.record().pointsToLeaderboard = 90;
    ASSERT_TRUE(run.h.Press("Canvas/TopBar/Leaderboard"));
    run.h.StepSeconds(0.25f);
    // Two recorded runs and the one in progress; the row from the first opening is not left over.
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
