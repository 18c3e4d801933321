// The confirmation question's layout: a small card (title, question, no and yes) and a big
// card that adds the experience at stake, both in one popup with its dimming backdrop.
#include "platform/animator.h"
#include "popups/confirmation_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {

struct Card {
    Object* panel;
    FadeGroup* group;
    Label* title;
    Label* no;
    Label* yes;
};

// A centred card of the given height, hidden, with the title band and the two answers at
// its foot.
Card MakeCard(Object* popup, const char* name, float height, ConfirmationPopup* question) {
    constexpr float kWidth = 860;
    Object* panel = MakeBox(popup, name, (kCanvasWidth - kWidth) / 2, (kCanvasHeight - height) / 2, kWidth, height);
    panel->AddComponent<Image>()->sprite = "popup_panel";
    auto* group = AddHiddenGroup(panel);
    Label* title = MakeLabel(panel, "Title", "", 40, 6, 780, 104, 56, palette::kWhite, TextAlign::Center, true);
    Button* no = MakeButton(panel, "No", "button_secondary", 70, height - 190, 340, 130);
    Button* yes = MakeButton(panel, "Yes", "button_primary", 450, height - 190, 340, 130);
    Label* noText = MakeLabel(&no->object(), "Text", "", 0, 0, 340, 130, 48, palette::kWhite, TextAlign::Center, true);
    Label* yesText = MakeLabel(&yes->object(), "Text", "", 0, 0, 340, 130, 48, palette::kWhite, TextAlign::Center, true);
    no->onClick += [question] { question->NoButtonOnPressed(); };
    yes->onClick += [question] { question->YesButtonOnPressed(); };
    return {panel, group, title, noText, yesText};
}

}  // namespace

ConfirmationPopup* BuildConfirmationPopup(Object* parent) {
    Object* popup = MakeFill(parent, "ConfirmationPopup");
    auto* group = AddHiddenGroup(popup);
    popup->AddComponent<Animator>()->controller = MakeShowHideController(group, 0.2f);
    MakeFill(popup, "Backdrop")->AddComponent<Image>()->color = palette::kBackdrop;  // takes every tap behind
    auto* question = popup->AddComponent<ConfirmationPopup>();

    Card small = MakeCard(popup, "SmallPanel", 640, question);
    question->smallPanel = small.group;
    question->smallTitle = small.title;
    question->smallText = MakeLabel(small.panel, "Text", "", 60, 170, 740, 240, 46, palette::kInk);
    question->small_noButton_Text = small.no;
    question->small_yesButton_Text = small.yes;

    Card big = MakeCard(popup, "BigPanel", 900, question);
    question->bigPanel = big.group;
    question->bigTitle = big.title;
    question->bigText_1 = MakeLabel(big.panel, "Text", "", 60, 170, 740, 330, 42, palette::kInk);
    MakeImage(big.panel, "XpBand", "", 160, 530, 540, 130, palette::kGold);
    question->bigText_2 = MakeLabel(big.panel, "Xp", "", 160, 530, 540, 130, 72, palette::kInk, TextAlign::Center, true);
    question->big_noButton_Text = big.no;
    question->big_yesButton_Text = big.yes;
    return question;
}

}  // namespace scenes
