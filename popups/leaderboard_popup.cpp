// The leaderboard's record, row and popup.
#include "popups/leaderboard_popup.h"

#include <algorithm>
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
    // The difference between the two clocks is the device's present offset from UTC. Two hours
    // ahead gives 7200 seconds, so 23:30 UTC on the 31st is listed under the 1st.
    const engine::Clock& clock = engine::Clock::Current();
    const engine::DateTime local =
        utc.AddSeconds(static_cast<double>(clock.LocalNowTicks() - clock.UtcNowTicks()) / engine::kTicksPerSecond);
    // Ten characters and the terminator fit easily, and snprintf would cut a longer text instead
    // of overrunning the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.Year(), local.Month(), local.Day());
    return text;
}

}  // namespace

PlayerData::PlayerData(std::string uid_, std::string name_, std::int64_t score_)
    : uid(std::move(uid_)), name(std::move(name_)), score(score_) {}

std::string PlayerData::ToString() const { return name + ", " + std::to_string(score) + ", " + uid; }

// The rank comes from the position alone, so equal scores still get different numbers. The three
// fields are filled even when a label is missing.
void LeaderoardPanel::Initialize(const PlayerData& user, int index) {
    number = index + 1;
    _name = user.name;
    points = std::to_string(user.score);
    if (auto* l = numberText.get()) l->SetText(std::to_string(number));
    if (auto* l = nameText.get()) l->SetText(_name);
    if (auto* l = pointsText.get()) l->SetText(points);
}

void LeaderboardPopup::Start() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
}

// The runs are expected oldest first, because the sort only preserves the order it is given.
// Scores 500, 900, 500 with a current run of 900 come out as run-2, current, run-1, run-3: the
// current run is appended last and so follows recorded runs with the same score.
std::vector<PlayerData> LeaderboardPopup::RankRuns(const std::vector<RecordedRun>& runs, const PlayerManager* current) {
    const std::string contract = StringLookup::Lookup("Leaderboard_Contract");
    std::vector<PlayerData> entries;
    entries.reserve(runs.size() + 1);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RecordedRun& run = runs[i];
        // The uid is numbered by the run's place in the input, before sorting, so it does not tell
        // the rank.
        entries.emplace_back("run-" + std::to_string(i + 1),
                             contract + " " + std::to_string(run.contractNumber) + ", " + LocalDate(run.date), run.score);
    }
    if (current != nullptr) {
        entries.emplace_back(kCurrentRunUid, StringLookup::Lookup("Leaderboard_CurrentRun"), current->pointsToLeaderboard);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlayerData& a, const PlayerData& b) { return a.score > b.score; });
    return entries;
}

void LeaderboardPopup::Show() {
    PlayClick();
    SetKey(titleText, "Leaderboard_Title");
    SetKey(noSignInText, "Leaderboard_NotSignedIn");
    SetKey(closeButtonText, "Leaderboard_Close");
    DestroyRows();  // a second Show without a Hide between must not list the runs twice
    RankingSource& ranking = RankingSource::current();
    // The source is asked anew at each opening. Offline, the list stays empty because the old rows
    // are already gone and FillList is not called.
    if (ranking.IsOnline()) {
        SetOffPanel(noSignInPanel.get());
        SetOnPanel(signInPanel.get());
        // With no player record the instance is null, and RankRuns lists the recorded runs alone.
        FillList(PlayerDataRoot(RankRuns(ranking.Runs(), PlayerManager::instance())));
    } else {
        SetOffPanel(signInPanel.get());
        SetOnPanel(noSignInPanel.get());
    }
    if (auto* a = anim.get()) a->SetTrigger("Show");
}

void LeaderboardPopup::Hide() {
    PlayClick();
    DestroyRows();
    if (auto* a = anim.get()) a->SetTrigger("Hide");
}

// Appends to whatever rows exist, so Show clears them first. Without a content object or a row
// template the list stays empty.
void LeaderboardPopup::FillList(const PlayerDataRoot& root) {
    engine::Object* parent = scrollViewContent.get();
    if (parent == nullptr || !rowTemplate) return;
    for (std::size_t i = 0; i < root.playerData.size(); ++i) {
        const PlayerData& user = root.playerData[i];
        LeaderoardPanel* row = rowTemplate(parent);
        // A row that could not be made is skipped without renumbering: if the second fails, the
        // next one still shows rank 3.
        if (row == nullptr) continue;
        row->Initialize(user, static_cast<int>(i));
        // Recorded runs have uids starting with "run-", so only the run in progress can match.
        if (auto* b = row->background.get()) b->color = user.uid == kCurrentRunUid ? currentRunColor : rowColor;
        slotsOfLeaderboard.emplace_back(row);
    }
    if (auto* s = scrollView.get()) s->verticalNormalizedPosition = 1;  // rank 1 in sight
}

// A row may already have been destroyed elsewhere, so each reference is checked. Clearing the
// vector makes a repeated call do nothing.
void LeaderboardPopup::DestroyRows() {
    if (slotsOfLeaderboard.empty()) return;
    for (const auto& row : slotsOfLeaderboard) {
        if (auto* r = row.get()) r->object().Destroy();
    }
    slotsOfLeaderboard.clear();
}

void LeaderboardPopup::PlayClick() {
    if (auto* click = clickSound.get()) click->PlaySound();
}

// Input and visibility are separate settings, so all three change together here and in
// SetOffPanel. With alpha alone, an invisible panel could still catch presses meant for the other
// one.
void LeaderboardPopup::SetOnPanel(engine::FadeGroup* panel) {
    if (panel == nullptr) return;
    panel->interactable = true;
    panel->blocksRaycasts = true;
    panel->alpha = 1;
}

void LeaderboardPopup::SetOffPanel(engine::FadeGroup* panel) {
    if (panel == nullptr) return;
    panel->interactable = false;
    panel->blocksRaycasts = false;
    panel->alpha = 0;
}
