// The buy row's template: a storey under construction with its name board and price button,
// the renovation overlay with the site board, and the unlock button on top.
#include "economy/tasks_manager.h"
#include "floors/buy_slot_panel.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

void BuildRenovationPanel(Object* row, BuySlotPanel* buy) {
    Object* panel = MakeFill(row, "RenovationPanel");
    buy->timerToUnlockUI = AddHiddenGroup(panel);
    MakeImage(panel, "Scaffold", "renovation_scaffold", 0, 0, kCanvasWidth, kRowHeight);

    Object* board = &MakeImage(panel, "Board", "renovation_card", 250, 14, 580, 302)->object();
    buy->renovationBoard = board->AddComponent<FadeGroup>();
    board->AddComponent<Button>();  // "Tap to finish early"
    buy->FloorRenovationText = MakeLabel(board, "Title", "", 30, 46, 520, 54, 34, palette::kInk, TextAlign::Center, true);
    MakeImage(board, "Clock", "icon_clock", 116, 104, 68, 68);
    buy->timerToUnlock_text = MakeLabel(board, "Timer", "", 196, 98, 300, 80, 62, palette::kInk, TextAlign::Left, true);
    MakeImage(board, "Track", "progress_track", 40, 186, 500, 44);
    Image* fill = MakeImage(board, "Fill", "progress_fill", 40, 186, 500, 44);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    buy->progressBarFill = fill;
    buy->PressToSpeedUpRenovationText = MakeLabel(board, "Hint", "", 30, 238, 520, 48, 30, palette::kMuted);

    Button* ads = MakeButton(panel, "AdsButton", "button_secondary", 46, 96, 190, 140);
    MakeImage(&ads->object(), "Icon", "renovation_advert", 45, 14, 100, 100);
    buy->adsButton = ads->object().AddComponent<FadeGroup>();
    Button* finish = MakeButton(panel, "FinishButton", "button_gold", 844, 96, 190, 140);
    MakeImage(&finish->object(), "Icon", "gold", 45, 14, 100, 100);
    buy->finishRepairButton = finish->object().AddComponent<FadeGroup>();
}

}  // namespace

Object* BuildBuySlotPanelRow(Object* parent) {
    Object* row = Object::Create("BuySlotPanel", parent);
    row->AddComponent<RectTransform>()->sizeDelta = {kCanvasWidth, kRowHeight};
    auto* background = row->AddComponent<Image>();
    background->sprite = "buy_row";
    background->raycastTarget = false;
    auto* buy = row->AddComponent<BuySlotPanel>();
    row->AddComponent<TasksManager>();

    Object* highlight = MakeFill(row, "Highlight");
    highlight->AddComponent<Image>()->sprite = "buy_highlight";
    highlight->GetComponent<Image>()->raycastTarget = false;
    buy->availableRectangle = AddHiddenGroup(highlight);

    Object* board = &MakeImage(row, "NameBoard", "buy_sign", 280, 22, 520, 120)->object();
    buy->nameText = MakeLabel(board, "Name", "", 20, 32, 480, 70, 40, palette::kInk, TextAlign::Center, true);
    buy->nameText->SetWrap(false);  // a long name is drawn a little smaller, on one line

    Button* button = MakeButton(row, "BuyButton", "button_primary", 330, 168, 420, 130);
    button->interactable = false;
    buy->priceLock = &MakeImage(&button->object(), "Lock", "icon_lock", 26, 22, 84, 84)->object();
    constexpr Rect price = BuySlotPanel::kPriceRect;
    buy->costText = MakeLabel(&button->object(), "Cost", "", price.x, price.y, price.w, price.h, 46, palette::kWhite,
                              TextAlign::Center, true);
    buy->costText->SetWrap(false);  // the price, or "$12,400 more", on one line
    buy->buyButton = button;
    // The next goal, beside the price: how many tasks are met and the next one in words. It
    // hangs from the scaffold's plank down over the tape, tall enough for the count and a task
    // on three lines, and stops short of the bracket that points at the button.
    Object* goal = &MakeImage(row, "GoalBoard", "goal_sign", 4, 160, 300, 170)->object();
    goal->GetComponent<Image>()->raycastTarget = false;
    buy->goalText = MakeLabel(goal, "Goal", "", 8, 18, 280, 138, 28, palette::kInk, TextAlign::Center, true);

    BuildRenovationPanel(row, buy);

    Button* unlock = MakeButton(row, "UnlockButton", "button_primary", 290, 174, 500, 136);
    MakeImage(&unlock->object(), "Icon", "buy_unlock", 26, 16, 104, 104);
    buy->unlockButtonText = MakeLabel(&unlock->object(), "Text", "", 126, 10, 360, 116, 40, palette::kWhite,
                                      TextAlign::Center, true);
    buy->unlockButton = AddHiddenGroup(&unlock->object());
    return row;
}

}  // namespace scenes
