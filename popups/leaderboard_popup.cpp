// The leaderboard's record, row and popup.
#include "popups/leaderboard_popup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "platform/clock.h"
#include "popups/sound.h"
#include "services/ranking_source.h"

namespace {

void SetKey(const engine::Ref<engine::Label>& label, const char* key) {
    if (auto* l = label.get()) l->SetText(StringLookup::Lookup(key));
}

// The signing's date on the device's calendar, as YYYY-MM-DD.
std::string LocalDate(const engine::DateTime& utc) {
    // The offset is the device's local time minus UTC as of now, turned from ticks into seconds.
    // Two hours ahead of UTC gives 7200, so a run signed at 23:30 UTC is dated the next day.
    const engine::Clock& clock = engine::Clock::Current();
    const engine::DateTime local =
        utc.AddSeconds(static_cast<double>(clock.LocalNowTicks() - clock.UtcNowTicks()) / engine::kTicksPerSecond);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.Year(), local.Month(), local.Day());
    return text;
}

}  // namespace

PlayerData::PlayerData(std::string uid_, std::string name_, std::int64_t score_)
    : uid(std::move(uid_)), name(std::move(name_)), score(score_) {}

std::string PlayerData::ToString() const { return name + ", " + std::to_string(score) + ", " + uid; }

void LeaderoardPanel::Initialize(const PlayerData& user, int index) {
    // FillList passes rank - 1 here, so a player ranked 57 arrives as index 56 and shows 57.
    number = index + 1;
    _name = user.name;
    points = std::to_string(user.score);
    if (auto* l = numberText.get()) l->SetText(std::to_string(number));
    if (auto* l = nameText.get()) l->SetText(_name);
    if (auto* l = pointsText.get()) l->SetText(points);
}

void LeaderboardPopup::Start() {
    // An animator wired beforehand is kept; only an empty reference is filled from the popup's own
    // object.
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

std::vector<PlayerData> LeaderboardPopup::RankRuns(const std::vector<RecordedRun>& runs, const PlayerManager* current) {
    const std::string contract = StringLookup::Lookup("Leaderboard_Contract");
    std::vector<PlayerData> entries;
    entries.reserve(runs.size() + 1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RecordedRun& run = runs[i];
        // The uid comes from the position in `runs`, before sorting: the first is "run-1". It
        // can't equal kCurrentRunUid, so a recorded run is never highlighted as the current one.
        entries.emplace_back("run-" + std::to_string(i + 1),
                             contract + " " + std::to_string(run.contractNumber) + ", " + LocalDate(run.date), run.score);
    }
    if (current != nullptr) {
        entries.emplace_back(kCurrentRunUid, StringLookup::Lookup("Leaderboard_CurrentRun"), current->pointsToLeaderboard);
    }
    // The sort must be stable: equal scores stay in the order of `runs`, and the current run,
    // appended last, comes after a recorded run with the same score. Recorded 50 and 80 with a
    // current 50 give 80, 50, current 50.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlayerData& a, const PlayerData& b) { return a.score > b.score; });
    return entries;
}

void LeaderboardPopup::Show() {
    PlayClick();
    SetKey(titleText, "Leaderboard_Title");
    SetKey(closeButtonText, "Leaderboard_Close");
    SetKey(ownRankText, "Leaderboard_Asking");
    DestroyRows();  // a second Show without a Hide between must not list anything twice
    // The signed-in panel stands open with the "asking" line until the answer comes; OnBoard swaps
    // the panels if there is no board.
    SetOffPanel(noSignInPanel.get());
    SetOnPanel(signInPanel.get());
    if (auto* a = anim.get()) a->SetTrigger("Show");
    // The number is raised, and the panels set, before the request goes out, so even an answer
    // given inside RequestBoard finds its number current and has the last word on the panels.
    const int request = ++request_;
    const engine::Ref<LeaderboardPopup> self(this);
    RankingSource::current().RequestBoard([self, request](RankingBoard board) {
        // The callback goes through the reference instead of `this`, so an answer that comes after
        // the popup is gone does nothing.
        if (auto* popup = self.get()) popup->OnBoard(request, board);
    });
}

void LeaderboardPopup::Hide() {
    PlayClick();
    // Makes any answer still on its way stale; without this it would fill rows into a closed
    // popup.
    ++request_;
    DestroyRows();
    if (auto* a = anim.get()) a->SetTrigger("Hide");
}

void LeaderboardPopup::OnBoard(int request, const RankingBoard& board) {
    // Open, close and open again raise the number to 1, 2 and 3: the answer to request 1 is
    // dropped and only that to 3 is shown.
    if (request != request_) return;
    if (board.state == RankingBoard::State::NoService) return ShowOffline("Leaderboard_NoAddress");
    if (board.state == RankingBoard::State::Unreachable) return ShowOffline("Leaderboard_NotSignedIn");
    DestroyRows();
    // The best players, then (when the player is below them) the player and its neighbours.
    std::vector<PlayerData> entries;
    // Runs parallel to `entries`: ranks[i] belongs to entries[i], which FillList relies on. Both
    // grow together in `add`.
    std::vector<int> ranks;
    // A player in both lists is taken once, from the first: a top of ranks 1 to 10 and neighbours
    // 8 to 12 give twelve rows.
    auto add = [&](const RankedPlayer& p) {
        for (const PlayerData& e : entries) {
            if (e.uid == p.id) return;
        }
        entries.emplace_back(p.id, p.name, p.score);
        // Clamped before the cast, so a rank beyond the int range can't wrap and one below 1 shows
        // as 1.
        ranks.push_back(static_cast<int>(std::clamp<std::int64_t>(p.rank, 1, INT32_MAX)));
    };
    for (const RankedPlayer& p : board.top) add(p);
    for (const RankedPlayer& p : board.around) add(p);
    // With no own entry the id stays empty, and FillList then highlights no row.
    const std::string own = board.own ? board.own->id : std::string();
    FillList(scrollViewContent.get(), scrollView.get(), PlayerDataRoot(std::move(entries)), ranks, own);
    if (auto* label = ownRankText.get()) {
        std::string text = StringLookup::Lookup(board.own ? "Leaderboard_YourRank" : "Leaderboard_NotRanked");
        if (board.own) {
            // The marks are searched for by name, so a translation may place them in either order
            // or leave one out. "{0} of {1}" with rank 57 and total 1200 becomes "57 of 1200".
            for (const auto& [mark, value] : {std::pair<std::string, std::int64_t>{"{0}", board.own->rank},
                                              std::pair<std::string, std::int64_t>{"{1}", board.total}}) {
                if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), std::to_string(value));
            }
        }
        label->SetText(text);
    }
}

void LeaderboardPopup::ShowOffline(const char* reasonKey) {
    DestroyRows();
    SetOffPanel(signInPanel.get());
    SetOnPanel(noSignInPanel.get());
    SetKey(noSignInText, reasonKey);
    const std::vector<PlayerData> runs = RankRuns(RankingSource::current().Runs(), PlayerManager::instance());
    std::vector<int> ranks;
    // Ranks are plain positions, so runs with equal scores still get different numbers.
    for (std::size_t i = 0; i < runs.size(); ++i) ranks.push_back(static_cast<int>(i) + 1);
    FillList(offlineListContent.get(), offlineScrollView.get(), PlayerDataRoot(runs), ranks, kCurrentRunUid);
}

void LeaderboardPopup::FillList(engine::Object* parent, engine::ScrollView* scroll, const PlayerDataRoot& root,
                                const std::vector<int>& ranks, const std::string& highlightUid) {
    if (parent == nullptr || !rowTemplate) return;
    for (std::size_t i = 0; i < root.playerData.size(); ++i) {
        const PlayerData& user = root.playerData[i];
        LeaderoardPanel* row = rowTemplate(parent);
        if (row == nullptr) continue;
        // `ranks` must have at least as many entries as the list. Initialize adds the 1 back.
        row->Initialize(user, ranks[i] - 1);
        if (auto* b = row->background.get()) b->color = !highlightUid.empty() && user.uid == highlightUid ? currentRunColor : rowColor;
        // DestroyRows only finds the rows remembered here.
        slotsOfLeaderboard.emplace_back(row);
    }
    if (scroll != nullptr) scroll->verticalNormalizedPosition = 1;  // rank 1 in sight
}

void LeaderboardPopup::DestroyRows() {
    if (slotsOfLeaderboard.empty()) return;
    for (const auto& row : slotsOfLeaderboard) {
        // Destroys the row's whole object, not just this component; a row that is already gone is
        // skipped.
        if (auto* r = row.get()) r->object().Destroy();
    }
    slotsOfLeaderboard.clear();
}

void LeaderboardPopup::PlayClick() {
    if (auto* click = clickSound.get()) click->PlaySound();
}

void LeaderboardPopup::SetOnPanel(engine::FadeGroup* panel) {
    if (panel == nullptr) return;
    panel->interactable = true;
    panel->blocksRaycasts = true;
    panel->alpha = 1;
}

void LeaderboardPopup::SetOffPanel(engine::FadeGroup* panel) {
    if (panel == nullptr) return;
    // Alpha 0 only makes the panel invisible; input is switched off too, so that it can't catch
    // presses meant for the other panel.
    panel->interactable = false;
    panel->blocksRaycasts = false;
    panel->alpha = 0;
}
