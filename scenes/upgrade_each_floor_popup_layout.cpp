// The floor upgrade popup's layout: the floor's icon and name, the four bulk tabs, the
// preview card (level, income, speed, cost), the upgrade button and the unlock list with
// its item template.
#include <memory>
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "popups/item_of_list_elements_to_unlock.h"
#include "popups/upgrade_each_floor_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

constexpr float kPanelWidth = 960;
constexpr float kPanelHeight = 1640;
constexpr float kInnerLeft = 50;
constexpr float kInnerWidth = 860;
constexpr float kItemHeight = 150;
constexpr Color kLightText{0.91f, 0.93f, 0.95f, 1};

// The halo's pulse: from a quarter of its strength up to full and back, over kPulseSeconds.
constexpr float kPulseSeconds = 1.2f;
// How often the halo takes a new strength from its pulse. Each halo is a large translucent
// picture redrawn with everything above it; fifteen times a second its steps are too small
// to see, and the frames in between draw nothing new.
constexpr int kPulseSteps = 18;

// The pulse held in steps: each step shows the smooth pulse as it is at the step's start.
std::vector<Keyframe> HeldSteps(const Track& smooth) {
    std::vector<Keyframe> keys;
    for (int k = 0; k < kPulseSteps; ++k) {
        const float from = kPulseSeconds * static_cast<float>(k) / kPulseSteps;
        const float to = kPulseSeconds * static_cast<float>(k + 1) / kPulseSteps;
        const float value = smooth.Sample(from);
        keys.push_back({from, value});
        keys.push_back({to, value});
    }
    return keys;
}

// The halo behind an affordable buy button pulses while "PlayAvailableAnim" holds and goes
// out on "StopAvailableAnim". Each trigger only leaves the other state, so the refresh may
// set it every frame without restarting the pulse.
std::shared_ptr<AnimatorController> AvailablePulse(FadeGroup* glow) {
    Ref<FadeGroup> ref(glow);
    auto alpha = [ref](float v) {
        if (auto* g = ref.get()) g->alpha = v;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    Clip idle;
    idle.tracks.push_back(Track{{{0, 0}}, alpha});
    controller->states["Idle"] = idle;
    Clip pulse;
    pulse.duration = kPulseSeconds;
    pulse.loop = true;
    const Track smooth{{{0, 0.25f}, {kPulseSeconds / 2, 1}, {kPulseSeconds, 0.25f}}, {}};
    pulse.tracks.push_back(Track{HeldSteps(smooth), alpha});
    controller->states["Pulse"] = pulse;
    controller->transitions = {Transition::OnTrigger("Idle", "Pulse", "PlayAvailableAnim"),
                               Transition::OnTrigger("Pulse", "Idle", "StopAvailableAnim")};
    return controller;
}

FadeGroup* MakeFace(Object* item, const char* name) {
    Object* face = MakeFill(item, name);
    return face->AddComponent<FadeGroup>();
}

// One item of the unlock list: a row of the list's width and kItemHeight high.
Object* BuildItemOfListElementsToUnlock(Object* parent) {
    Object* itemObject = Object::Create("ItemOfListElementsToUnlock", parent);
    itemObject->AddComponent<RectTransform>()->sizeDelta.SetY(kItemHeight);
    itemObject->AddComponent<Image>()->sprite = "upgrade_item_locked";
    auto* item = itemObject->AddComponent<ItemOfListElementsToUnlock>();
    item->lockedPanelSprite = "upgrade_item_locked";
    item->availablePanelSprite = "upgrade_item_bought";

    // Locked face: the piece as a silhouette, its name and multiplier, and the buy button
    // that reads the unlock level, then the price.
    FadeGroup* locked = MakeFace(itemObject, "LockedPanel");
    Object* lockedObject = &locked->object();
    item->lockedPanel = locked;
    item->lockedPanel_Icon = MakeImage(lockedObject, "Icon", "", 30, 24, 96, 96);
    item->lockedPanel_Icon->preserveAspect = true;
    item->lockedPanel_NameText =
        MakeLabel(lockedObject, "Name", "", 160, 14, 380, 70, 34, palette::kInk, TextAlign::Left, true);
    item->lockedPanel_ValueText =
        MakeLabel(lockedObject, "Value", "", 160, 78, 380, 52, 34, palette::kMuted, TextAlign::Left, true);
    Object* glowObject = MakeBox(lockedObject, "Glow", 556, 2, 294, 146);
    auto* glowImage = glowObject->AddComponent<Image>();
    glowImage->sprite = "upgrade_glow";
    glowImage->raycastTarget = false;
    auto* glow = glowObject->AddComponent<FadeGroup>();
    glow->alpha = 0;
    glow->blocksRaycasts = false;
    Button* buy = MakeButton(lockedObject, "BuyButton", "button_primary", 574, 18, 260, 114);
    item->mainButton = buy;
    item->lockedPanel_LevelText =
        MakeLabel(&buy->object(), "LevelText", "", 0, 6, 260, 62, 42, palette::kWhite, TextAlign::Center, true);
    item->lockedPanel_ToUnlockText =
        MakeLabel(&buy->object(), "ToUnlockText", "", 0, 62, 260, 44, 28, palette::kWhite);

    // Bought face: the piece in colour, its name and the multiplier it released.
    FadeGroup* bought = MakeFace(itemObject, "AvailablePanel");
    Object* boughtObject = &bought->object();
    item->availablePanel = bought;
    item->availablePanel_IconOfProfit = MakeImage(boughtObject, "Icon", "", 30, 24, 96, 96);
    item->availablePanel_IconOfProfit->preserveAspect = true;
    item->availablePanel_NameText =
        MakeLabel(boughtObject, "Name", "", 160, 18, 420, 62, 40, palette::kInk, TextAlign::Left, true);
    item->availablePanel_ValueText =
        MakeLabel(boughtObject, "Value", "", 580, 25, 180, 100, 60, palette::kGreen, TextAlign::Right, true);
    MakeImage(boughtObject, "Tick", "icon_tick", 775, 45, 60, 60);
    bought->alpha = 0;
    bought->interactable = false;
    bought->blocksRaycasts = false;

    itemObject->AddComponent<Animator>()->controller = AvailablePulse(glow);
    return itemObject;
}

struct StatRow {
    Label* caption;
    Label* value;
};

StatRow MakeStatRow(Object* card, const char* name, const char* icon, float y) {
    Object* row = MakeBox(card, name, 0, y, kInnerWidth, 80);
    MakeImage(row, "Icon", icon, 30, 10, 60, 60);
    Label* caption = MakeLabel(row, "Caption", "", 110, 0, 290, 80, 40, kLightText, TextAlign::Left);
    Label* value = MakeLabel(row, "Value", "", 400, 0, 430, 80, 44, palette::kWhite, TextAlign::Right, true);
    value->SetWrap(false);
    return {caption, value};
}

}  // namespace

UpgradeEachFloorPopup* BuildUpgradeEachFloorPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "UpgradeEachFloorPopup", kPanelWidth, kPanelHeight);
    Object* popupObject = panel->parent();
    auto* popup = popupObject->AddComponent<UpgradeEachFloorPopup>();
    auto* animator = popupObject->GetComponent<Animator>();
    // The list is emptied when the hide animation ends, before the popup can open again.
    animator->controller =
        MakeShowHideController(popupObject->GetComponent<FadeGroup>(), 0.2f, "", "Func_ClearListOfObjectsToUnlock");
    popup->anim = animator;

    // Title band and close button.
    popup->title = MakeLabel(panel, "Title", "", 130, 14, 700, 90, 52, palette::kWhite, TextAlign::Center, true);
    Button* close = MakeButton(panel, "CloseButton", "button_round", 846, 8, 96, 96);
    MakeImage(&close->object(), "Icon", "icon_cross", 16, 16, 64, 64);
    close->onClick += [popup] { popup->CloseButton_OnPressed(); };
    // The SIMPLE system's global bulk option (the popup itself stays closed there); the main
    // scene attaches the controller's handler.
    popup->bulkButton = MakeButton(panel, "BulkButton", "button_secondary", 24, 14, 150, 84, "x1", 36);

    // The floor.
    popup->floorIcon = MakeImage(panel, "FloorIcon", "", kInnerLeft, 140, 150, 150);
    popup->floorIcon->preserveAspect = true;
    popup->floorNameText =
        MakeLabel(panel, "FloorName", "", 220, 150, 690, 130, 60, palette::kInk, TextAlign::Left, true);

    // The four bulk tabs.
    for (int i = 0; i < Constant::NUMBER_BULK_UPGREADE_OPTIONS; ++i) {
        const auto option = static_cast<std::size_t>(i);
        Button* tab = MakeButton(panel, std::string("Tab_") + Constant::BULK_UPGREADE_OPTIONS[option], "upgrade_tab_off",
                                 kInnerLeft + static_cast<float>(i) * 220, 310, 200, 100,
                                 Constant::BULK_UPGREADE_OPTIONS[option], 44, palette::kInk);
        tab->onClick += [popup, i] { popup->PanelButton_OnPressed(i); };
        popup->buttons[option] = UpgradeEachFloor_Button{tab, "upgrade_tab_off", "upgrade_tab_on"};
    }

    // What the upgrade brings and costs.
    Object* card = MakeBox(panel, "Stats", kInnerLeft, 430, kInnerWidth, 360);
    card->AddComponent<Image>()->sprite = "upgrade_stats_card";
    const StatRow level = MakeStatRow(card, "Level", "icon_upgrades", 20);
    const StatRow money = MakeStatRow(card, "Money", "cash", 100);
    const StatRow speed = MakeStatRow(card, "Profit", "icon_clock", 180);
    const StatRow cost = MakeStatRow(card, "Cost", "upgrade_icon_tag", 260);
    popup->levelText = level.caption;
    popup->levelValue = level.value;
    popup->moneyText = money.caption;
    popup->moneyValue = money.value;
    popup->profitText = speed.caption;
    popup->profitValue = speed.value;
    popup->costText = cost.caption;
    popup->costValue = cost.value;

    Button* upgrade = MakeButton(panel, "UpgradeButton", "button_primary", 210, 815, 540, 150);
    AddCannotAffordMark(upgrade, -24, -24, 72);
    popup->upgradeButton = upgrade;
    popup->upgradeButton_Text =
        MakeLabel(&upgrade->object(), "Text", "", 0, 0, 540, 136, 60, palette::kWhite, TextAlign::Center, true);
    auto* levelUpSound = upgrade->object().AddComponent<AudioSource>();
    levelUpSound->clip = "levelup";
    levelUpSound->volume = 0.5f;
    auto* particles = MakeFill(&upgrade->object(), "Particles")->AddComponent<ParticleEffect>();
    particles->color = palette::kGold;
    particles->count = 24;
    popup->upgreadeButtonParticleSystem = particles;
    upgrade->onClick += [popup] { popup->UpgradeButton_OnPressed(); };

    // The unlock list.
    popup->downPanelTitle =
        MakeLabel(panel, "DownPanelTitle", "", kInnerLeft, 995, kInnerWidth, 64, 44, palette::kInk, TextAlign::Left, true);
    Object* content = MakeScrollList(panel, "UnlockList", kInnerLeft, 1070, kInnerWidth, 530, 14);
    popup->scrollViewContent = content;
    popup->itemOfListElementsToUnlockTemplate = [](Object* p) { return BuildItemOfListElementsToUnlock(p); };
    return popup;
}

}  // namespace scenes
