// Layout of the random bonus's question: the parcel, the question with its green amount,
// and the "no" and "yes" buttons.
#include "platform/animator.h"
#include "popups/random_bonus_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {
// The builder places the pictures and the question from the top of the panel and measures the
// buttons from its far edges, so a change of size here moves the buttons along. It leaves the
// three texts empty for the component, which also receives both presses.
constexpr float kPanelWidth = 860, kPanelHeight = 760;
}

RandomBonusPopup* BuildRandomBonusPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "RandomBonusPopup", kPanelWidth, kPanelHeight);
    Object* popupObject = panel->parent();
    auto* popup = popupObject->AddComponent<RandomBonusPopup>();
    popup->anim = popupObject->GetComponent<Animator>();
    MakeImage(panel, "Drone", "bonus_drone", 310, 30, 240, 120);
    // Shares the drone's centre line, 355 + 75 = 310 + 120 = 430, and overlaps its lower edge by
    // 10.
    MakeImage(panel, "Picture", "bonus_parcel", 355, 140, 150, 131);
    popup->text = MakeLabel(panel, "Text", "", 60, 300, kPanelWidth - 120, 240, 46, palette::kInk);
    Button* no = MakeButton(panel, "No", "button_secondary", 70, kPanelHeight - 190, 340, 130);
    popup->noButton_Text = MakeLabel(&no->object(), "Text", "", 0, 0, 340, 130, 46, palette::kWhite, TextAlign::Center, true);
    no->onClick += [popup] { popup->NoButtonOnPressed(); };
    // Mirrors the "no" button: 860 - 410 = 450, and 450 + 340 = 790 leaves 70 on the right.
    Button* yes = MakeButton(panel, "Yes", "button_primary", kPanelWidth - 410, kPanelHeight - 190, 340, 130);
    popup->yesButton_Text = MakeLabel(&yes->object(), "Text", "", 0, 0, 340, 130, 46, palette::kWhite, TextAlign::Center, true);
    yes->onClick += [popup] { popup->YesButtonOnPressed(); };
    return popup;
}

}  // namespace scenes
