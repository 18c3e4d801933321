// The leaderboard popup's layout, its row template and the main screen's leaderboard button.
#include "popups/leaderboard_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

// Builds the leaderboard popup, its rows and the button that opens it. The popup holds two bodies
// in the same place, each a note above a scroll list: one for a signed-in player, one for
// everybody else. Both start hidden, and their fade groups are handed to the LeaderboardPopup
// component, which chooses between them. Labels are made empty here, and the opening button is
// wired to a popup that must exist first.
constexpr float kPanelWidth = 900;
constexpr float kPanelHeight = 1300;
// Inside this unnamed namespace the name hides the floor row's kRowHeight of 330 from builders.h;
// used further down, directly in scenes, the bare name would be ambiguous.
constexpr float kRowHeight = 140;
constexpr float kBodyWidth = kPanelWidth - 80;
constexpr float kBodyHeight = kPanelHeight - 380;
constexpr float kNoteHeight = 150;  // the line above either list

LeaderoardPanel* BuildLeaderboardRow(Object* parent) {
    Object* row = Object::Create("Row", parent);
    // The 820 equals kBodyWidth (900 - 80), so a row fills its list; change both together. The
    // columns end at 600 + 195 = 795, leaving 25 free on the right.
    row->AddComponent<RectTransform>()->sizeDelta = {820, kRowHeight};
    auto* background = row->AddComponent<Image>();
    background->sprite = "task_line";
    background->raycastTarget = false;
    auto* panel = row->AddComponent<LeaderoardPanel>();
    panel->background = background;
    panel->numberText = MakeLabel(row, "Rank", "", 20, 18, 110, 100, 52, palette::kInk, TextAlign::Center, true);
    panel->icon = MakeImage(row, "Icon", "icon_office", 140, 28, 84, 84);
    panel->nameText = MakeLabel(row, "Name", "", 240, 18, 360, 100, 34, palette::kInk, TextAlign::Left);
    panel->pointsText = MakeLabel(row, "Points", "", 600, 18, 195, 100, 44, palette::kInk, TextAlign::Right, true);
    return panel;
}

// A panel of the popup's body that the popup shows or hides with its fade group.
FadeGroup* MakeBodyPanel(Object* parent, const char* name) {
    // The body runs from 170 to 170 + 920 = 1090, which leaves 30 above the Close button at 1300 -
    // 180 = 1120.
    Object* body = MakeBox(parent, name, 40, 170, kBodyWidth, kBodyHeight);
    return AddHiddenGroup(body);
}

}  // namespace

LeaderboardPopup* BuildLeaderboardPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "LeaderboardPopup", kPanelWidth, kPanelHeight);
    Object* popup = panel->parent();
    auto* leaderboard = popup->AddComponent<LeaderboardPopup>();
    leaderboard->anim = popup->GetComponent<Animator>();
    leaderboard->titleText =
        MakeLabel(panel, "Title", "", 40, 20, kPanelWidth - 80, 110, 56, palette::kWhite, TextAlign::Center, true);

    // Signed in: the player's rank above the shared board.
    FadeGroup* signedIn = MakeBodyPanel(panel, "SignIn");
    leaderboard->ownRankText = MakeLabel(&signedIn->object(), "OwnRank", "", 0, 0, kBodyWidth, kNoteHeight, 40,
                                         palette::kInk, TextAlign::Center, true);
    Object* content = MakeScrollList(&signedIn->object(), "List", 0, kNoteHeight, kBodyWidth,
                                     kBodyHeight - kNoteHeight, 16);
    leaderboard->signInPanel = signedIn;
    // The content sits in List/Viewport/Content, so the scroll view is two parents up; a change to
    // that nesting breaks this line and the one for the offline list.
    leaderboard->scrollView = content->parent()->parent()->GetComponent<ScrollView>();
    leaderboard->scrollViewContent = content;
    // Hands over the function itself; no row is built here.
    leaderboard->rowTemplate = BuildLeaderboardRow;

    // Not signed in: why, above this device's runs.
    FadeGroup* notSignedIn = MakeBodyPanel(panel, "NoSignIn");
    leaderboard->noSignInText = MakeLabel(&notSignedIn->object(), "Text", "", 20, 0, kBodyWidth - 40, kNoteHeight, 36,
                                          palette::kMuted, TextAlign::Center);
    Object* runs = MakeScrollList(&notSignedIn->object(), "List", 0, kNoteHeight, kBodyWidth,
                                  kBodyHeight - kNoteHeight, 16);
    leaderboard->offlineScrollView = runs->parent()->parent()->GetComponent<ScrollView>();
    leaderboard->offlineListContent = runs;
    leaderboard->noSignInPanel = notSignedIn;

    Button* close = MakeButton(panel, "Close", "button_primary", 240, kPanelHeight - 180, 420, 130);
    leaderboard->closeButtonText =
        MakeLabel(&close->object(), "Text", "", 0, 0, 420, 130, 44, palette::kWhite, TextAlign::Center, true);
    // This button lives inside the popup's own object tree, so it holds a plain pointer.
    close->onClick += [leaderboard] { leaderboard->Hide(); };
    return leaderboard;
}

Button* BuildLeaderboardButton(Object* parent, LeaderboardPopup* popup, float x, float y) {
    Button* button = MakeButton(parent, "Leaderboard", "button_round", x, y, 120, 120);
    MakeImage(&button->object(), "Icon", "icon_leaderboard", 14, 14, 92, 92);
    // This button may sit under another parent than the popup, so it holds a Ref and a tap does
    // nothing once the popup is gone.
    Ref<LeaderboardPopup> target(popup);
    button->onClick += [target] {
        if (auto* p = target.get()) p->Show();
    };
    return button;
}

}  // namespace scenes
