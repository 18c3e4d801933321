// The leaderboard: the record of one ranked player, a row of the list, and the popup with
// its two panels. Signed in (the ranking service answered): the best players and the player's
// own rank among its neighbours. Not signed in (no ranking address, or no answer): why, above
// the runs of this device with the run in progress among them, best first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/color.h"
#include "platform/object.h"
#include "platform/ui.h"

class OpenCloseAudioSource;
class PlayerManager;
struct RecordedRun;
struct RankingBoard;

// One ranked player.
struct PlayerData {
    std::string uid;   // the player's identifier at the ranking
    std::string name;  // the name shown
    std::int64_t score = 0;

    PlayerData() = default;
    PlayerData(std::string uid, std::string name, std::int64_t score);
    // "name, score, uid".
    std::string ToString() const;
};

struct PlayerDataRoot {
    std::vector<PlayerData> playerData;
    explicit PlayerDataRoot(std::vector<PlayerData> list) : playerData(std::move(list)) {}
};

// One row of the list.
class LeaderoardPanel : public engine::Component {
public:
    engine::Ref<engine::Image> background, icon;
    engine::Ref<engine::Label> numberText, nameText, pointsText;
    int number = 0;
    std::string _name;
    std::string points;

    // Fills the row for `user` at the zero-based position `index`: rank index + 1, the name
    // and the score in decimal digits.
    void Initialize(const PlayerData& user, int index);
};

// Makes a row under `parent` (the list's content) and returns it.
using LeaderboardRowTemplate = std::function<LeaderoardPanel*(engine::Object* parent)>;

class LeaderboardPopup : public engine::Component {
public:
    static constexpr const char* kCurrentRunUid = "current";

    engine::Ref<engine::Animator> anim;  // "Show" / "Hide" triggers
    engine::Ref<engine::FadeGroup> noSignInPanel, signInPanel;
    LeaderboardRowTemplate rowTemplate;
    engine::Ref<engine::Object> scrollViewContent;  // the shared board, in the signed-in panel
    engine::Ref<engine::ScrollView> scrollView;
    engine::Ref<engine::Object> offlineListContent;  // this device's runs, in the other panel
    engine::Ref<engine::ScrollView> offlineScrollView;
    engine::Ref<engine::Label> titleText, noSignInText, closeButtonText, ownRankText;
    engine::Ref<OpenCloseAudioSource> clickSound;  // handed over by the scene
    std::vector<engine::Ref<LeaderoardPanel>> slotsOfLeaderboard;
    // The row background of the run in progress, and of every other row.
    engine::Color currentRunColor{1.0f, 0.914f, 0.541f, 1};  // #FFE98A
    engine::Color rowColor{1, 1, 1, 1};

    void Start() override;
    // The leaderboard button: sets the texts, asks the ranking source for the shared board and
    // opens the popup; the board fills the signed-in panel when it comes, or the other panel
    // shows why there is none, with this device's runs.
    void Show();
    // The close button: destroys the rows, when there are any, and hides the popup.
    void Hide();

    // The entries of the list, best first: the recorded runs and, when `current` is given, the
    // run in progress (uid kCurrentRunUid). Equal scores keep the older run first.
    static std::vector<PlayerData> RankRuns(const std::vector<RecordedRun>& runs, const PlayerManager* current);

private:
    void SetOnPanel(engine::FadeGroup* panel);
    void SetOffPanel(engine::FadeGroup* panel);
    void OnBoard(int request, const RankingBoard& board);
    void ShowOffline(const char* reasonKey);
    void FillList(engine::Object* parent, engine::ScrollView* scroll, const PlayerDataRoot& root,
                  const std::vector<int>& ranks, const std::string& highlightUid);
    void DestroyRows();
    void PlayClick();

    int request_ = 0;  // an answer for an earlier opening is dropped
};
