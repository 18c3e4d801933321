// The main scene: the single-instance holders, the main screen (top bar, the tower in a
// scroll view, bottom bar), the popups layer, the first-run overlay and the controller, and
// the wiring that hands the controller to the rows and popups as the small interfaces they
// ask for.
#include <string>
#include <vector>

#include "economy/game_data.h"
#include "economy/ms.h"
#include "economy/player_manager.h"
#include "floors/blocky_panel.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "floors/static_member_of_list.h"
#include "flow/first_time_game.h"
#include "flow/game_manager.h"
#include "flow/main_ui.h"
#include "flow/purchase_element.h"
#include "flow/random_bonus.h"
#include "flow/renovation_notice.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "popups/after_contract_popup.h"
#include "popups/big_upgrade_floors_popup.h"
#include "popups/confirmation_popup.h"
#include "popups/contract_panel.h"
#include "popups/daily_reward_popup.h"
#include "popups/extra_cash_popup.h"
#include "popups/leaderboard_popup.h"
#include "popups/map_popup.h"
#include "popups/change_building.h"
#include "popups/managers_popup.h"
#include "popups/no_advert_message.h"
#include "popups/office_popup.h"
#include "popups/offline_earning.h"
#include "popups/offline_earning_double_after_ads_popup.h"
#include "popups/options_popup.h"
#include "popups/random_bonus_popup.h"
#include "popups/repair_finish_popup.h"
#include "popups/sound.h"
#include "popups/tasks_popup.h"
#include "popups/tutorial_manager.h"
#include "popups/tutorial_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "popups/upgreade_popup.h"
#include "popups/url.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"
#include "services/analytics.h"
#include "services/mobile_notification_manager.h"
#include "services/orvin_ads_manager.h"
#include "text/localization_manager.h"

namespace scenes {
namespace {

using namespace engine;

// The tower's band lies between the two bars, with y growing downwards from the canvas's top edge.
// The list, its cover, the renovation notice, the bulk button, the payout text, the sky movers and
// the drone are placed from these two values, so a change of bar height moves them together.
constexpr float kListTop = kTopBarHeight;
constexpr float kListBottom = kCanvasHeight - kBottomBarHeight;

// The component is added to an object that is already active, so this suits holders that need no
// field set before they wake. One that does, such as LocalizationManager, is built by hand in
// BuildMainScene.
template <class T>
T* MakeHolder(const char* name) {
    return Object::Create(name)->AddComponent<T>();
}

// The per-building pictures: ten buildings, four wall colours in turn.
std::vector<std::string> Cycle(std::initializer_list<const char*> names) {
    std::vector<std::string> pictures;
    // The index wraps with the number of names, so a single name fills all ten places. The list
    // must hold at least one name, since the remainder by zero is undefined.
    for (int b = 0; b < 10; ++b) pictures.emplace_back(*(names.begin() + b % static_cast<int>(names.size())));
    return pictures;
}

// The "GetMoney" trigger plays a quarter-second swell of the font size, then the label rests in
// Idle. The last key returns to `baseSize`, which is why Idle can be an empty clip. `baseSize`
// must equal the label's own font size, or the first pulse would leave the text at another size.
// With 64 the peak is 64 * 1.15 = 73.6, reached at 0.08 s.
std::shared_ptr<AnimatorController> PulseController(Label* label, float baseSize) {
    // The track keeps a Ref and tests it at each value, so a pulse that goes on after the label is
    // gone does nothing.
    Ref<Label> ref(label);
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    controller->states["Idle"] = Clip{};
    Clip pulse;
    pulse.duration = 0.25f;
    pulse.tracks.push_back(Track{{{0, baseSize}, {0.08f, baseSize * 1.15f}, {0.25f, baseSize}}, [ref](float v) {
                                     if (auto* l = ref.get()) l->SetFontSize(v);
                                 }});
    controller->states["GetMoney"] = pulse;
    controller->transitions.push_back(Transition::OnTrigger("", "GetMoney", "GetMoney"));
    controller->transitions.push_back(Transition::AtEnd("GetMoney", "Idle"));
    return controller;
}

// Puts a dot on the button's top right corner and returns its group, which the controller uses to
// show it. The place is worked out from `sizeDelta`, so the button needs a fixed width, not a
// stretched one. On a bar button 120 wide the dot runs from x 76 to 124 and starts 6 above the
// top, so it overhangs the corner a little.
FadeGroup* MakeBadge(Object* button) {
    const float width = button->GetComponent<RectTransform>()->sizeDelta->x;
    Object* badge = MakeBox(button, "Badge", width - 44, -6, 48, 48);
    badge->AddComponent<Image>()->sprite = "badge_dot";
    // The dot lies over part of the button, so it must not catch the taps meant for it.
    badge->GetComponent<Image>()->raycastTarget = false;
    auto* group = badge->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    return group;
}

// A halo drawn behind the button: a sibling just before it.
FadeGroup* MakeGlow(Object* button) {
    // The halo copies the button's place and size once, with 16 more on each side, so a 120 button
    // gets a halo of 152 around the same centre. The button must already be placed, and moving it
    // later leaves the halo behind.
    const auto* rect = button->GetComponent<RectTransform>();
    Object* glow = MakeBox(button->parent(), std::string(button->name()) + "Glow", rect->anchoredPosition->x - 16,
                           rect->anchoredPosition->y - 16, rect->sizeDelta->x + 32, rect->sizeDelta->y + 32);
    // A new child goes to the end of its parent and would be drawn over the button. Taking the
    // button's index puts the halo in its place and pushes the button one further.
    glow->SetSiblingIndex(button->siblingIndex());
    auto* image = glow->AddComponent<Image>();
    image->sprite = "glow_round";
    image->raycastTarget = false;
    auto* group = glow->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    return group;
}

// Both parts are returned because BuildBottomBar still has to connect the click and set the
// caption after the button is made.
struct BottomButton {
    Button* button;
    Label* caption;
};

// The five round buttons of the bar: 120 across, 128 apart.
constexpr float kBarButtonSize = 120, kBarButtonStep = 128;

BottomButton MakeBarButton(Object* bar, const char* name, const char* icon, const char* captionKey, int slot) {
    // The first 420 units of the bar belong to the booster (20 to 250) and the extra cash box (262
    // to 412). Slot 0 starts at 420 and slot 4 at 420 + 4 * 128 = 932, ending at 1052; a sixth
    // button would start at 1060.
    const float x = 420 + kBarButtonStep * static_cast<float>(slot);
    Button* b = MakeButton(bar, name, "button_round", x, 20, kBarButtonSize, kBarButtonSize);
    MakeImage(&b->object(), "Icon", icon, 15, 15, kBarButtonSize - 30, kBarButtonSize - 30);
    // The caption hangs just below the button and is 30 wider on both sides, so a word longer than
    // the icon still has room.
    Label* caption = MakeLabel(&b->object(), "Caption", captionKey, -30, 122, kBarButtonSize + 60, 50, 28, palette::kWhite);
    return {b, caption};
}

void BuildTopBar(Object* canvas, GameManager* gm) {
    Object* bar = MakeBox(canvas, "TopBar", 0, 0, kCanvasWidth, kTopBarHeight);
    bar->AddComponent<Image>()->color = palette::kBar;
    MakeImage(bar, "CashIcon", "cash", 30, 25, 100, 100);
    Label* cash = MakeLabel(bar, "Cash", "$0", 140, 20, 500, 110, 64, palette::kWhite, TextAlign::Left, true);
    MakeImage(bar, "GoldIcon", "gold", 650, 35, 90, 80);
    Label* gold = MakeLabel(bar, "Gold", "0", 750, 20, 190, 110, 56, palette::kGold, TextAlign::Left, true);
    cash->SetWrap(false);  // an amount never breaks over two lines
    gold->SetWrap(false);
    gm->cashText = cash;
    gm->goldText = gold;
    // Used without a null test: the MainUI holder has to exist before the bars are built, and
    // BuildMainScene makes it first.
    auto* mainUI = MainUI::instance;
    auto* pulse = cash->object().AddComponent<Animator>();
    // The 64 repeats the font size given to the Cash label above; change the two together.
    pulse->controller = PulseController(cash, 64);
    mainUI->cashTextTopButtonAnimator = pulse;
}

// A band under the top bar, over the tower, while saves fail; it takes no taps.
void BuildSaveProblemNotice(Object* canvas, GameManager* gm) {
    Object* band = MakeBox(canvas, "SaveProblem", 0, kTopBarHeight, kCanvasWidth, 84);
    auto* background = band->AddComponent<Image>();
    background->color = palette::kRed;
    background->raycastTarget = false;
    Label* text = MakeLabel(band, "Text", "", 20, 6, kCanvasWidth - 40, 72, 28, palette::kWhite);  // two lines fit
    text->SetBold(true);
    // The band starts hidden with an empty text. The controller gets both pointers so that it can
    // fill the label and switch the band on and off.
    band->SetActive(false);
    gm->saveProblemNotice = band;
    gm->saveProblemText = text;
}

// A renovation that is over while its row is out of sight: a badge under the top bar that
// names the floor; a tap brings the row into view.
void BuildRenovationNotice(Object* canvas, GameManager* gm) {
    Button* button = MakeButton(canvas, "RenovationNotice", "button_gold", 130, kListTop + 130, 820, 104);
    auto* notice = button->object().AddComponent<RenovationNotice>();
    notice->badge = button->object().AddComponent<FadeGroup>();
    engine::SetGroupShown(notice->badge.get(), false);
    notice->arrow = MakeLabel(&button->object(), "Arrow", "", 24, 12, 70, 80, 44, palette::kInk, TextAlign::Center, true);
    notice->text = MakeCaption(button, 36, palette::kInk, 70);
    notice->scrollView = gm->scrollView;
    notice->floorList = gm;
}

// When the building arrows come up, their strip takes the top of the tower's space: the floor
// list and its cover begin below it, and the notices and the drone's flight keep the same
// place relative to the list, so that the arrows hide no row at any scroll position.
void MakeRoomForTheArrows(Object* canvas, ChangeBuilding* arrows, RandomBonus* bonus) {
    // One thing to shift when the strip appears. The rectangle is held by Ref because the event
    // may fire long after this function has returned, when the object could be gone.
    struct Moved {
        Ref<RectTransform> rect;
        bool keepsBottom;  // grows shorter instead of moving down whole
    };
    // The objects are looked up by name and used without a null test, so this must run after they
    // have all been built, and a renamed object must be renamed here too.
    std::vector<Moved> below;
    for (const char* name : {"FloorList", "BlockImage"}) below.push_back({canvas->Find(name)->GetComponent<RectTransform>(), true});
    for (const char* name : {"RenovationNotice", "SaveProblem"}) {
        below.push_back({canvas->Find(name)->GetComponent<RectTransform>(), false});
    }
    Ref<RandomBonus> drone(bonus);
    // The shift is relative to where each rectangle stands, so it counts on `onShown` firing once
    // per scene: a second firing would add the strip's height again. The list is captured by
    // value, since the local vector ends with this function.
    arrows->onShown += [below, drone] {
        for (const auto& moved : below) {
            auto* rect = moved.rect.get();
            if (rect == nullptr) continue;
            rect->anchoredPosition.SetY(rect->anchoredPosition->y + kBuildingArrowsHeight);
            // Moving the top down by the strip's height and taking the same amount off the height
            // leaves the bottom edge still. With a strip of 100, a list at 160 and 1000 tall
            // becomes 260 and 900, and still ends at 1160.
            if (moved.keepsBottom) rect->sizeDelta.SetY(rect->sizeDelta->y - kBuildingArrowsHeight);
        }
        if (auto* flight = drone.get()) flight->minHeight += static_cast<int>(kBuildingArrowsHeight);
    };
}

void BuildBottomBar(Object* canvas, GameManager* gm) {
    // Hung from the canvas's bottom edge: it grows upwards when a banner needs room below its
    // buttons, which keep their place at its top.
    Object* bar = Object::Create("BottomBar", canvas);
    auto* barRect = bar->AddComponent<RectTransform>();
    // Both anchors lie on the canvas's bottom edge and span its width, so a `sizeDelta` width of 0
    // means exactly as wide as the canvas.
    barRect->anchorMin = {0, 1};
    barRect->anchorMax = {1, 1};
    barRect->sizeDelta = {0, 0};
    // Height and position have to change together for the bar to stay on the bottom edge, so both
    // go through MainUI's helper. MainUI also keeps the rectangle as `bottomPanel`.
    MainUI::SetHeightAndPosYForRectTransform(barRect, kBottomBarHeight);
    bar->AddComponent<Image>()->color = palette::kBar;
    MainUI::instance->bottomPanel = barRect;

    // Double profit: the button carries its own countdown.
    Button* x2 = MakeButton(bar, "BoosterX2", "button_secondary", 20, 10, 230, 140);
    MakeImage(&x2->object(), "Icon", "icon_x2", 10, 25, 90, 90);
    // The countdown stands over the button, not in it: a running booster's button cannot be
    // pressed and is drawn dimmed, and the time left must stay easy to read. It keeps clear
    // of the button's rim, where a long word would touch it.
    Label* timer = MakeLabel(bar, "BoosterX2Timer", "2x\nprofit", 20 + 100, 10 + 5, 120, 130, 34, palette::kWhite);
    timer->SetBold(true);
    gm->adBoosterButton = x2;
    gm->adBoosterTimerText = timer;
    x2->onClick += [gm] { gm->OnADSBoosterX2ButtonPressed(); };

    // Extra cash: the stored payouts, or the gold offer when none is left.
    Object* extra = MakeBox(bar, "ExtraCash", 262, 10, 150, 140);
    Button* pay = MakeButton(extra, "Button", "button_round", 5, 0, 140, 140);
    MakeImage(&pay->object(), "Icon", "icon_extra_cash", 18, 18, 104, 104);
    Object* counterBox = MakeBox(extra, "Counter", 96, -8, 60, 60);
    counterBox->AddComponent<Image>()->sprite = "badge_dot";
    Label* counter = MakeLabel(counterBox, "Text", "0", 0, 0, 60, 60, 32, palette::kWhite, TextAlign::Center, true);
    gm->adBoosterExtraCashCounterPopup = extra;
    gm->adBoosterExtraCashCounter = counter;
    pay->onClick += [gm] { gm->OnADSBoosterExtraCashButtonPressed(); };
    extra->AddComponent<ExtraCashCounterPopup>()->triggerButton = pay;
    // The payout text is made by BuildFloorList. If it has not been built yet, this link is
    // silently left out.
    if (auto* payout = gm->extraCashGO.get()) payout->GetComponent<ExtraCashPopup>()->triggerButton = pay;

    // The offer takes exactly the rectangle of the ExtraCash box, so one can stand in for the
    // other without moving the rest of the bar. Neither is hidden here; the controller holds both
    // and has to choose.
    Object* offer = MakeBox(bar, "ExtraCashOffer", 262, 10, 150, 140);
    Button* buy = MakeButton(offer, "Button", "button_gold", 0, 20, 150, 110, "30", 36, palette::kInk);
    MakeImage(&buy->object(), "Gold", "gold", 10, 30, 44, 40);
    gm->IAPadBoosterExtraCashCounterPopup = offer;
    // On the bar, not on the offer that it hides when the purchase goes through.
    auto* purchase = bar->AddComponent<PurchaseElement>();
    purchase->gameManager = gm;
    buy->onClick += [purchase] { purchase->PurchaseExtraCash(); };

    auto managers = MakeBarButton(bar, "Managers", "icon_managers", "Managers", 0);
    // The badge is a child of the button, while the glow is its sibling in the bar. Both start at
    // alpha 0, and the controller raises them through the groups stored here.
    gm->managersNotification = MakeBadge(&managers.button->object());
    gm->managersBlurBackground = MakeGlow(&managers.button->object());
    auto upgrades = MakeBarButton(bar, "Upgrades", "icon_upgrades", "Upgrades", 1);
    gm->upgreadesNotification = MakeBadge(&upgrades.button->object());
    gm->upgradesBlurBackground = MakeGlow(&upgrades.button->object());
    auto office = MakeBarButton(bar, "Office", "icon_office", "Office", 2);
    gm->officeNotification = MakeBadge(&office.button->object());
    gm->officeBlurBackground = MakeGlow(&office.button->object());
    auto map = MakeBarButton(bar, "Map", "icon_map", "Map", 3);
    map.button->onClick += [gm] {
        // The popup is read from the controller at the moment of the tap. The bar is built before
        // the popups, so a pointer taken here would still be null; the office and options buttons
        // do the same.
        if (auto* m = gm->mapPopup.get()) {
            m->ShowPopup();
            if (auto* sound = m->clickSound.get()) sound->PlaySound();
        }
    };
    auto options = MakeBarButton(bar, "Options", "icon_options", "Options", 4);
    options.button->onClick += [gm] {
        if (auto* o = gm->optionsPopup.get()) o->ShowPopup();
    };
    // Clears the words passed to MakeBarButton, so the buttons start with their icons alone.
    for (auto* b : {managers.caption, upgrades.caption, office.caption, map.caption, options.caption}) b->SetText("");
    managers.button->onClick += [gm] { gm->OnShowManagersPopupButtonPressed(); };
    upgrades.button->onClick += [gm] { gm->OnShowUpgreadePopupButtonPressed(); };
    office.button->onClick += [gm] {
        if (auto* o = gm->officePopup.get()) {
            o->Display();
            if (auto* sound = o->clickSound.get()) sound->PlaySound();
        }
    };
}

void BuildFloorList(Object* canvas, GameManager* gm) {
    Object* list = MakeBox(canvas, "FloorList", 0, kListTop, kCanvasWidth, kListBottom - kListTop);
    // The scroll view moves Content inside Viewport, and VerticalLayout stacks the rows in
    // Content. The controller gets both the scroll view and the content, because the rows are made
    // later, from the templates below.
    auto* scroll = list->AddComponent<ScrollView>();
    Object* viewport = MakeFill(list, "Viewport");
    Object* content = Object::Create("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->StretchWidth(0, 0);
    content->AddComponent<VerticalLayout>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = contentRect;
    scroll->verticalNormalizedPosition = 0;  // start at street level, where the first floor is
    gm->scrollView = scroll;
    gm->scrollViewContent = content;

    // The templates are functions that make a new object under the given parent on each call. The
    // roof, ground and spacer ones capture nothing, so they stay usable after this function has
    // returned.
    gm->topOfListTemplate = [](Object* parent) {
        Object* roof = Object::Create("TopOfList", parent);
        // The height matches the loading screen's roof. There the roof is at y 420 and the name at
        // 466; here the label is a child of the roof, so the same spot is 466 - 420 = 46.
        roof->AddComponent<RectTransform>()->sizeDelta.SetY(360);
        roof->AddComponent<Image>()->sprite = "roof";
        roof->GetComponent<Image>()->raycastTarget = false;
        roof->AddComponent<StaticMemberOfList>();
        // The game's name on the roof's sign, as on the loading screen.
        MakeLabel(roof, "Sign", kGameName, 310, 46, 460, 110, 84, palette::kGold, TextAlign::Center, true);
        return roof;
    };
    gm->bottomOfListTemplate = [](Object* parent) {
        Object* ground = Object::Create("BottomOfList", parent);
        ground->AddComponent<RectTransform>()->sizeDelta.SetY(360);
        ground->AddComponent<Image>()->sprite = "ground";
        ground->GetComponent<Image>()->raycastTarget = false;
        ground->AddComponent<StaticMemberOfList>();
        return ground;
    };
    gm->bannerSpacerTemplate = [](Object* parent) {
        Object* spacer = Object::Create("BannerSpacer", parent);
        // The spacer is as tall as the difference between the bar's heights with and without a
        // banner. With heights of 260 and 160, say, it would be 100, just what the taller bar
        // takes from the list.
        spacer->AddComponent<RectTransform>()->sizeDelta.SetY(OrvinADSManager::kBottomPanelWithBanner -
                                                               OrvinADSManager::kBottomPanelWithoutBanner);
        spacer->AddComponent<StaticMemberOfList>();
        return spacer;
    };
    gm->topListImages = Cycle({"roof"});
    gm->bottomListImages = Cycle({"ground"});
    // With four names, building 0 gets "row_wall", building 3 "row_wall_sky", building 4
    // "row_wall" again, and building 9 "row_wall_peach" (9 % 4 = 1).
    gm->slotPanelSprites = Cycle({"row_wall", "row_wall_peach", "row_wall_mint", "row_wall_sky"});
    gm->buySlotPanelSprites = Cycle({"buy_row"});
    gm->slotPanelSymbols = {"floor_bar",  "floor_shop",     "floor_cinema", "floor_factory", "floor_library",
                            "floor_office", "floor_icecream", "floor_gym",    "floor_radio",   "floor_lab"};

    // The cover of a building that cannot be played yet: the tower shows through, dimmed, and
    // a sign in the middle says why. It takes every tap on the list.
    Object* block = MakeBox(canvas, "BlockImage", 0, kListTop, kCanvasWidth, kListBottom - kListTop);
    block->AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 0.6f};
    Object* sign = MakeBox(block, "Sign", 110, 520, 860, 480);
    sign->AddComponent<Image>()->sprite = "popup_panel";
    // The sign and its lock let taps through to the cover behind them, so the cover itself takes
    // every tap, wherever it lands.
    sign->GetComponent<Image>()->raycastTarget = false;
    MakeImage(sign, "Lock", "icon_lock", 370, 20, 120, 120)->raycastTarget = false;
    Label* blockText = MakeLabel(sign, "Text", "", 50, 170, 760, 260, 50, palette::kInk, TextAlign::Center, true);
    block->AddComponent<BlockyPanel>()->blockyPanel_Text = blockText;
    gm->BlockImage = block;

    // The bulk option of the SIMPLE upgrade system floats above the bottom bar.
    Button* bulk = MakeButton(canvas, "BulkButton", "button_secondary", 880, kListBottom - 110, 180, 96, "x1", 40);
    gm->bulkSimpleTypeButton = bulk;
    gm->bulkButtonSprites = {"button_secondary", "button_secondary", "button_secondary", "button_gold"};
    // The controller moves `bulkLevelUpIndex` first, and only then is the caption read from it; in
    // the other order the button would show the previous option. The index must stay within
    // BULK_UPGREADE_OPTIONS, since the cast turns a negative value into a huge one.
    bulk->onClick += [gm, bulk] {
        gm->BulkSimpleTypeButtonOnPressed();
        if (auto* l = bulk->object().GetComponentInChildren<Label>()) {
            l->SetText(Constant::BULK_UPGREADE_OPTIONS[static_cast<std::size_t>(gm->bulkLevelUpIndex)]);
        }
    };

    Object* payout = MakeBox(canvas, "ExtraCashPayout", 140, kListBottom - 260, 800, 120);
    payout->AddComponent<FadeGroup>()->alpha = 0;
    // The payout text lies over the tower even while it is invisible, so it must never take a tap
    // meant for a row.
    payout->GetComponent<FadeGroup>()->blocksRaycasts = false;
    Label* payoutText = payout->AddComponent<Label>();
    payoutText->SetFontSize(72);
    payoutText->SetBold(true);
    payoutText->SetColor(palette::kGold);
    payout->AddComponent<Animator>()->controller = MakeFloatUpController(payout);
    payout->AddComponent<ExtraCashPopup>();
    gm->extraCashGO = payout;
    gm->extraCashText = payoutText;
}

// The first-run overlay: a welcome card that fades in, holds, and hands over; the
// introduction comes up over it as it fades.
void BuildFirstTimeOverlay(GameManager* gm, TutorialPopup* intro) {
    // Made without a parent, so it is a root object beside the canvas and not part of the main
    // screen.
    Object* overlay = Object::Create("FirstTime");
    overlay->AddComponent<RectTransform>()->Stretch();
    overlay->AddComponent<Image>()->color = {0.16f, 0.20f, 0.30f, 0.92f};
    auto* group = overlay->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->interactable = false;
    // Taps stop at the overlay instead of reaching the main screen while the welcome plays. The
    // object starts inactive, so this has no effect until the controller shows it.
    group->blocksRaycasts = true;
    MakeImage(overlay, "Tower", "floor_bar", 390, 560, 300, 300);
    Label* title = MakeLabel(overlay, "Title", "", 90, 900, 900, 160, 80, palette::kWhite, TextAlign::Center, true);
    Label* text = MakeLabel(overlay, "Text", "", 120, 1060, 840, 240, 44, palette::kSky);
    overlay->AddComponent<FirstTimeGame>()->gameManager = gm;
    Ref<FadeGroup> ref(group);
    Ref<Label> titleRef(title), textRef(text);
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    controller->states["Idle"] = Clip{};
    Clip show;
    show.duration = 3.0f;
    // The texts are looked up when the clip starts, not when the scene is built, so they come in
    // the language in force at that moment.
    show.events.push_back({0, "", [titleRef, textRef] {
                               if (auto* l = titleRef.get()) l->SetText(StringLookup::Lookup("FirstTime_Title"));
                               if (auto* l = textRef.get()) l->SetText(StringLookup::Lookup("FirstTime_Text"));
                           }});
    // Alpha rises to 1 in the first half second, holds until 2.5 s and is back to 0 at 3.0 s, the
    // end of the clip. The introduction starts at 2.6 s, when the card has only begun to fade, so
    // the main screen is not left bare between the two.
    show.tracks.push_back(Track{{{0, 0}, {0.5f, 1}, {2.5f, 1}, {3.0f, 0}}, [ref](float v) {
                                    if (auto* g = ref.get()) g->alpha = v;
                                }});
    Ref<TutorialPopup> introRef(intro);
    show.events.push_back({2.6f, "", [introRef] {
                               if (auto* popup = introRef.get()) {
                                   // The object is switched on before StartFirstTutorial is
                                   // called, so that the introduction is active when it begins.
                                   popup->object().SetActive(true);
                                   popup->StartFirstTutorial();
                               }
                           }});
    // This event carries a name and no callback, unlike the two above. The string is the only link
    // to the code that answers it, so the two must be renamed together.
    show.events.push_back({3.0f, "ActionAfterFirstTimeAnimation", nullptr});
    controller->states["Welcome"] = show;
    // Done is an empty resting state with no way out. If the clip went back to Idle while "Show"
    // was still true, the welcome would start over.
    Clip done;
    controller->states["Done"] = done;
    controller->transitions.push_back(Transition::OnBool("Idle", "Welcome", "Show", true));
    controller->transitions.push_back(Transition::AtEnd("Welcome", "Done"));
    overlay->AddComponent<Animator>()->controller = controller;
    overlay->SetActive(false);
    gm->firstTimeCanvas = overlay;
}

// The language event of the text lookup, when there is one.
engine::Event* LanguageChanged() {
    // The result can be null, so each caller tests it before connecting. The event lives inside
    // the LocalizationManager, which BuildMainScene makes before it wires anything.
    return LocalizationManager::instance != nullptr ? &LocalizationManager::instance->OnLanguageChanged : nullptr;
}

// What every row is handed when the controller makes it.
struct RowWiring {
    // A plain pointer is enough here because the templates that capture it are stored in the
    // controller itself.
    GameManager* gm;
    Ref<UpgradeEachFloorPopup> upgradePopup;
    Ref<BigUpgradeFloorsForAnimationPopup> revealPopup;
    Ref<TasksPopup> tasksPopup;
    Ref<RepairFinishPopup> finishPopup;
};

void WireFloorRows(const RowWiring& wiring) {
    GameManager* gm = wiring.gm;
    // The template runs later, once for each row the controller asks for. `wiring` is captured by
    // value because the caller passes a temporary that is gone by then. A row without a SlotPanel
    // is returned unwired.
    gm->slotPanelTemplate = [wiring](Object* parent) {
        Object* row = BuildSlotPanelRow(parent);
        if (auto* panel = row->GetComponent<SlotPanel>()) {
            panel->record = PlayerManager::instance();
            panel->upgradeEachFloorPopup = wiring.upgradePopup;
            panel->revealPopup = wiring.revealPopup;
            // The row knows the controller only through these small interfaces; the same object
            // stands behind all three.
            panel->bulkOption = wiring.gm;
            panel->rowSprites = wiring.gm;
            panel->refresh = wiring.gm;
            if (Event* language = LanguageChanged()) {
                // The callback holds a plain pointer to the row, so the connection must not
                // outlive it. Keeping the connection in the row's own field ties the two together.
                panel->languageChange = language->Connect([panel] { panel->RefreshLanguage(); });
            }
        }
        return row;
    };
    gm->buySlotPanelTemplate = [wiring](Object* parent) {
        Object* row = BuildBuySlotPanelRow(parent);
        if (auto* buy = row->GetComponent<BuySlotPanel>()) {
            buy->record = PlayerManager::instance();
            buy->tasksPopup = wiring.tasksPopup;
            buy->repairFinishPopup = wiring.finishPopup;
            buy->floorUnlock = wiring.gm;
            if (Event* language = LanguageChanged()) {
                buy->languageChange = language->Connect([buy] { buy->RefreshLanguageBuySlotPanel(); });
            }
        }
        return row;
    };
}

// Works on the popup pointers already stored in the controller, so it has to follow all the popup
// builders; a null one is skipped without notice. Each language connection is kept in the object
// that its callback uses.
void WirePopups(GameManager* gm, OpenCloseAudioSource* clickSound, AudioSource* buySound) {
    Event* language = LanguageChanged();
    if (language != nullptr) gm->languageChange = language->Connect([gm] { gm->OnUpdateUI(); });
    if (auto* upgrade = gm->upgradeEachFloorPopup.get()) {
        upgrade->rowRedraw = gm;
        if (auto* bulk = upgrade->bulkButton.get()) {
            // The same handler as the bulk button of the main screen: it steps the controller's
            // shared index, then writes the new option on the popup's own button.
            bulk->onClick += [gm, bulk] {
                gm->BulkSimpleTypeButtonOnPressed();
                if (auto* label = bulk->object().GetComponentInChildren<Label>()) {
                    label->SetText(Constant::BULK_UPGREADE_OPTIONS[static_cast<std::size_t>(gm->bulkLevelUpIndex)]);
                }
            };
        }
        if (language != nullptr) upgrade->languageChange = language->Connect([upgrade] { upgrade->RefreshLanguage(); });
    }
    if (auto* tasks = gm->tasksPopup.get()) {
        tasks->floorPictures = gm;
        if (language != nullptr) tasks->languageChange = language->Connect([tasks] { tasks->RefreshLanguage(); });
    }
    if (auto* finish = gm->repairFinishPopup.get(); finish && language) {
        finish->languageChange = language->Connect([finish] { finish->RefreshLanguage(); });
    }
    if (auto* daily = gm->dailyRewardPopup.get(); daily && language) {
        daily->languageChange = language->Connect([daily] { daily->RefreshLanguage(); });
    }
    if (auto* offline = gm->offlineEarningPopup.get()) offline->advert = gm;
    // The casts give both popups the common type that the braced list needs. A null pointer stays
    // null through the cast, so the test below still works.
    for (ListPopup* list : {static_cast<ListPopup*>(gm->managersPopup.get()), static_cast<ListPopup*>(gm->upgreadePopup.get())}) {
        if (list == nullptr) continue;
        list->refresh = gm;
        list->floorRows = gm;
        list->floorPictures = gm;
        list->clickSound = clickSound;
        list->buySound = buySound;
        if (language != nullptr) list->languageChange = language->Connect([list] { list->RefreshLanguage(); });
    }
    if (auto* office = gm->officePopup.get()) {
        office->clickSound = clickSound;
        if (auto* panel = office->contractPanel.get()) {
            panel->floorList = gm;
            panel->buildings = gm;
            panel->buildingsOwner = gm;
        }
        if (auto* reward = office->popupAfterContract.get()) reward->floorRows = gm;
    }
    if (auto* map = gm->mapPopup.get()) {
        map->buildings = gm;
        map->buildingsOwner = gm;
        map->clickSound = clickSound;
        for (const auto& entry : map->buildingMap) {
            if (auto* building = entry.get()) {
                building->floorRows = gm;
                // Each building gets a copy of the map's confirmation popup as it is now.
                // BuildMainScene must therefore set the map's own field before it calls
                // WirePopups.
                building->confirmationPopup = map->confirmationPopup;
            }
        }
    }
    if (auto* options = gm->optionsPopup.get()) {
        options->clickSound = clickSound;
        if (language != nullptr) options->languageChange = language->Connect([options] { options->FillTexts(); });
    }
}

}  // namespace

namespace {
bool g_developerAids = false;
}  // namespace

// BuildMainScene reads the flag once and copies it to the controller, so it has to be set before
// the main scene is built; a later change shows only in the next build.
void SetDeveloperAids(bool on) { g_developerAids = on; }
bool DeveloperAids() { return g_developerAids; }

// The order of the steps matters: holders first, since the layout reads their instances, then the
// controller while inactive, the main screen, the popups, the wiring that needs them all, and the
// controller's activation last. Among siblings the later one is drawn on top, so the order of the
// builders also sets what covers what.
void BuildMainScene() {
    // Holders that live for the whole run (each survives scene loads; a second copy goes).
    MakeHolder<GameData>("GameData");
    Object* localization = Object::Create("LocalizationManager");
    // The object is inactive while the component is added, so the manager wakes with its languages
    // already listed. Switching it on afterwards must come before the first call of
    // LanguageChanged.
    localization->SetActive(false);
    localization->AddComponent<LocalizationManager>()->supportedLanguages = GameLanguages();
    localization->SetActive(true);
    MakeHolder<MS>("MS");
    MakeHolder<OrvinADSManager>("OrvinADSManager");
    MakeHolder<InitTally>("InitTally");
    MakeHolder<CindralInit>("CindralInit");
    MakeHolder<MobileNotificationManager>("MobileNotificationManager");
    Object* music = Object::Create("BackgroundMusic");
    auto* musicSource = music->AddComponent<AudioSource>();
    musicSource->clip = "music";
    musicSource->loop = true;
    musicSource->volume = 0.4f;
    music->AddComponent<BackgroundMusic>()->backgroundAudio = musicSource;
    MakeHolder<MainUI>("MainUI");
    Object* click = Object::Create("ClickSound");
    click->AddComponent<AudioSource>()->clip = "click";
    auto* clickSound = click->AddComponent<OpenCloseAudioSource>();
    // Hiring a manager or buying an upgrade.
    auto* buySound = Object::Create("BuySound")->AddComponent<AudioSource>();
    buySound->clip = "buy";
    buySound->volume = 0.35f;

    // The controller is wired while inactive, so that it wakes with its fields set.
    Object* controllerObject = Object::Create("GameManager");
    controllerObject->SetActive(false);
    auto* gm = controllerObject->AddComponent<GameManager>();

    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<FadeGroup>();
    gm->mainCanvas = canvas;
    Object* sky = MakeFill(canvas, "Sky");
    sky->AddComponent<Image>()->color = palette::kSky;
    sky->GetComponent<Image>()->raycastTarget = false;
    BuildSkyMovers(canvas, kListTop);
    // Comes before BuildRenovationNotice and BuildBottomBar, because it sets the scroll view that
    // the first copies and the payout text that the second links to.
    BuildFloorList(canvas, gm);
    ChangeBuilding* arrows = BuildChangeBuilding(canvas, kListTop);
    arrows->buildings = gm;
    arrows->buildingsOwner = gm;
    BuildRenovationNotice(canvas, gm);
    RandomBonus* bonus = BuildRandomBonus(canvas, gm, kListTop, kListBottom);
    BuildTopBar(canvas, gm);
    BuildBottomBar(canvas, gm);
    BuildSaveProblemNotice(canvas, gm);
    MakeRoomForTheArrows(canvas, arrows, bonus);

    Object* popups = Object::Create("Popups");
    popups->AddComponent<RectTransform>()->Stretch();
    gm->upgradeEachFloorPopup = BuildUpgradeEachFloorPopup(popups);
    gm->tasksPopup = BuildTasksPopup(popups);
    gm->repairFinishPopup = BuildRepairFinishPopup(popups);
    BigUpgradeFloorsForAnimationPopup* reveal = BuildBigUpgradeFloorsForAnimationPopup(popups);
    gm->dailyRewardPopup = BuildDailyRewardPopup(popups);
    gm->offlineEarningPopup = BuildOfflineEarningPopup(popups);
    // Takes the offline earning popup as an argument, so that one must be built on the line
    // before.
    gm->offlineEarningDoubleAfterADSPopup = BuildOfflineEarningDoubleAfterADSPopup(popups, gm->offlineEarningPopup.get());
    gm->managersPopup = BuildManagersPopup(popups);
    gm->upgreadePopup = BuildUpgreadePopup(popups);
    gm->optionsPopup = BuildOptionsPopup(popups);
    gm->noAdvertMessage = BuildNoAdvertMessage(popups);
    // The options' links say there when no browser could be opened.
    std::vector<Url*> links;
    gm->optionsPopup->object().GetComponentsInChildren(links, true);
    // The links borrow the popup made for missing adverts, so it has to be built before this loop.
    for (Url* link : links) link->cannotOpenMessage = gm->noAdvertMessage.get();
    bonus->randomBonusPopup = BuildRandomBonusPopup(popups);
    // The drone is switched on only now that its popup is set, so it never runs without one.
    bonus->object().SetActive(true);
    // The leaderboard needs nothing of the controller: its button at the right end of the
    // top bar opens it.
    LeaderboardPopup* leaderboard = BuildLeaderboardPopup(popups);
    // Set by hand because WirePopups reaches only the popups that the controller holds, and the
    // leaderboard is not one of them.
    leaderboard->clickSound = clickSound;
    BuildLeaderboardButton(canvas->Find("TopBar"), leaderboard, 950, 15);
    // The office, then its reward over it, the map, then the question over every popup that
    // asks one.
    gm->officePopup = BuildOfficePopup(popups);
    gm->officePopup->popupAfterContract = BuildAfterContractPopup(popups);
    gm->mapPopup = BuildMapPopup(popups);
    ConfirmationPopup* question = BuildConfirmationPopup(popups);
    gm->officePopup->contractPanel->confirmationPopup = question;
    // Must be set before WirePopups, which passes it on to each building of the map.
    gm->mapPopup->confirmationPopup = question;
    TutorialManager* tutorial = BuildTutorialLayer();
    tutorial->popups = popups;
    if (Event* language = LanguageChanged()) {
        tutorial->languageChange = language->Connect([tutorial] { tutorial->UpdateTextInfo(); });
    }
    TutorialPopup* intro = BuildTutorialPopup();
    BuildFirstTimeOverlay(gm, intro);
    intro->object().SetAsLastSibling();  // over the welcome it follows
    gm->introduction = &intro->object();

    // The popups are copied into the wiring at this point, so they must all exist by now. The
    // reveal popup is not kept by the controller and reaches the rows only this way.
    WireFloorRows({gm, gm->upgradeEachFloorPopup, reveal, gm->tasksPopup, gm->repairFinishPopup});
    WirePopups(gm, clickSound, buySound);
    // The back key closes a popup the way its own close button does.
    for (std::size_t i = 0; i < popups->childCount(); ++i) {
        // Goes through the children of the layer rather than a list of names, so a new popup built
        // under it is included by itself. The entries follow the order of building, which is also
        // the order of drawing.
        Object* popup = popups->child(i);
        Button* back = nullptr;
        for (const char* name : {"Panel/Close", "Panel/CloseButton", "Panel/Back", "Panel/Collect"}) {
            // The names are tried in order, and the first object that has a Button wins. An object
            // without one leaves `back` null and the search goes on; a popup with none of the four
            // names is stored with a null button.
            if (Object* o = popup->Find(name); o != nullptr && (back = o->GetComponent<Button>()) != nullptr) break;
        }
        gm->popupStack.push_back({popup, back});
    }
    gm->developerAids = DeveloperAids();

    // Last on purpose: the controller wakes here, and whatever was assigned after this line would
    // be missing when it does.
    controllerObject->SetActive(true);
}

void RegisterScenes() {
    Engine& e = Engine::Get();
    // Only the builder functions are handed over; none is called here. The names are the keys by
    // which a scene is asked for, so a change must also be made where it is loaded.
    e.RegisterScene("Loading", BuildLoadingScene);
    e.RegisterScene("Main", BuildMainScene);
    e.RegisterScene("Notice", BuildNoticeScene);
}

}  // namespace scenes
