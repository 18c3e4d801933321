// The daily-reward popup's layout: seven day tiles and the claim button.
#include <string>

#include "platform/animator.h"
#include "popups/daily_reward_popup.h"
#include "scenes/builders.h"

namespace scenes {

namespace {

// Builds the daily-reward popup from its full-screen root down to the claim button, without the
// common popup frame. Each tile puts its image and labels into the component's arrays at the day's
// zero-based index, so those slots and the object names Day1 to Day7 stay in step. Day and amount
// texts are left unset here, and a press on the button goes to ClaimPressed.
constexpr engine::Color kInk{0.184f, 0.2f, 0.259f, 1};  // #2F3342

// The label stretches across its parent, so the same call fits a normal tile, the double-width
// one, the panel and the button.
engine::Label* AddLabel(engine::Object* parent, const char* name, float top, float height, float size, bool bold) {
    engine::Object* o = engine::Object::Create(name, parent);
    o->AddComponent<engine::RectTransform>()->StretchWidth(top, height);
    auto* label = o->AddComponent<engine::Label>();
    label->SetFontSize(size);
    label->SetBold(bold);
    label->SetColor(kInk);
    return label;
}

// Days 1-4 on the first row, 5-7 on the second with day 7 twice as wide.
engine::Rect TileRect(int index) {
    // Four tiles and three gaps make 4 * 190 + 3 * 16 = 808, which is the 920-wide panel less 56
    // on either side.
    constexpr float kWidth = 190, kHeight = 330, kGap = 16;
    if (index < 4) return {index * (kWidth + kGap), 0, kWidth, kHeight};
    const float x = (index - 4) * (kWidth + kGap);
    // Index 6 starts at 2 * 206 = 412 and is 2 * 190 + 16 = 396 wide, so it ends at 808, flush
    // with the first row. The second row runs from 362 to 692, within the 700-high container.
    return {x, kHeight + kGap * 2, index == 6 ? kWidth * 2 + kGap : kWidth, kHeight};
}

void BuildTile(DailyRewardPopup* popup, engine::Object* days, int index) {
    const auto slot = static_cast<std::size_t>(index);
    const engine::Rect r = TileRect(index);
    engine::Object* tile = engine::Object::Create("Day" + std::to_string(index + 1), days);
    tile->AddComponent<engine::RectTransform>()->PlaceTopLeft(r.x, r.y, r.w, r.h);
    popup->dayTiles[slot] = tile->AddComponent<engine::Image>();
    popup->dayTexts[slot] = AddLabel(tile, "Day", 14, 60, 36, true);

    engine::Object* gold = engine::Object::Create("Gold", tile);
    // Centres the coin in either tile width: x is 35 in a 190-wide tile and 138 in the 396-wide
    // one.
    gold->AddComponent<engine::RectTransform>()->PlaceTopLeft((r.w - 120) / 2, 90, 120, 120);
    auto* icon = gold->AddComponent<engine::Image>();
    icon->sprite = "gold";
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    popup->amountTexts[slot] = AddLabel(tile, "Amount", 236, 70, 48, true);
}

}  // namespace

DailyRewardPopup* BuildDailyRewardPopup(engine::Object* parent) {
    engine::Object* root = engine::Object::Create("DailyRewardPopup", parent);
    root->AddComponent<engine::RectTransform>()->Stretch();
    // Hidden at rest: the show clip fades it in and makes it take input.
    auto* fade = root->AddComponent<engine::FadeGroup>();
    fade->alpha = 0;
    fade->interactable = false;
    fade->blocksRaycasts = false;
    root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};  // dims the screen below
    auto* popup = root->AddComponent<DailyRewardPopup>();
    auto* animator = root->AddComponent<engine::Animator>();
    // The controller drives this fade group, so the group has to be created first.
    animator->controller = engine::MakeShowHideController(fade);
    popup->animator = animator;

    engine::Object* panel = engine::Object::Create("Panel", root);
    auto* panelRect = panel->AddComponent<engine::RectTransform>();
    panelRect->sizeDelta = {920, 1180};
    panel->AddComponent<engine::Image>()->sprite = "popup_panel";

    popup->titleText = AddLabel(panel, "Title", 18, 84, 52, true);
    // Replaces the dark ink that AddLabel gives every label.
    popup->titleText->SetColor({1, 1, 1, 1});

    engine::Object* days = engine::Object::Create("Days", panel);
    days->AddComponent<engine::RectTransform>()->StretchWidth(190, 700, 56, 56);
    for (int i = 0; i < DailyRewardPopup::kDays; ++i) BuildTile(popup, days, i);

    engine::Object* claim = engine::Object::Create("Claim", panel);
    claim->AddComponent<engine::RectTransform>()->PlaceTopLeft(250, 960, 420, 150);
    claim->AddComponent<engine::Image>()->sprite = "button_gold";
    auto* button = claim->AddComponent<engine::Button>();
    // The handler holds a Ref and checks it, so a press after the popup is gone does nothing.
    button->onClick += [ref = engine::Ref<DailyRewardPopup>(popup)] {
        if (auto* p = ref.get()) p->ClaimPressed();
    };
    popup->claimButton = button;
    popup->claimButtonText = AddLabel(claim, "Label", 0, 150, 52, true);

    return popup;
}

}  // namespace scenes
