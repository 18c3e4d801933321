// The reveal popup of a bought interior piece: the piece's picture and name fade in, the
// name turns into the multiplier the piece releases, and the card fades out by itself.
#include <memory>

#include "popups/big_upgrade_floors_popup.h"
#include "platform/animator.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

constexpr float kPanelWidth = 600, kPanelHeight = 780;
constexpr float kFadeIn = 0.25f, kNameToValue = 1.1f, kFadeOutFrom = 2.3f, kDuration = 2.6f;

// It announces and goes; it never takes the taps meant for the floors below it.
std::shared_ptr<AnimatorController> RevealController(FadeGroup* group, RectTransform* panel) {
    Ref<FadeGroup> groupRef(group);
    Ref<RectTransform> panelRef(panel);
    const float restY = panel->anchoredPosition->y;
    auto alpha = [groupRef](float a) {
        if (auto* g = groupRef.get()) g->alpha = a;
    };
    auto rise = [panelRef, restY](float dy) {
        if (auto* r = panelRef.get()) r->anchoredPosition.SetY(restY + dy);
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Hidden";
    Clip hidden;
    hidden.tracks.push_back(Track{{{0, 0}}, alpha});
    controller->states["Hidden"] = hidden;
    Clip shown;
    shown.duration = kDuration;
    shown.tracks.push_back(Track{{{0, 0}, {kFadeIn, 1}, {kFadeOutFrom, 1}, {kDuration, 0}}, alpha});
    shown.tracks.push_back(Track{{{0, 60}, {kFadeIn, 0}}, rise});
    shown.events.push_back({kNameToValue, "RefreshParams", nullptr});
    controller->states["Shown"] = shown;
    // From any state: a second purchase restarts the card.
    controller->transitions.push_back(Transition::OnTrigger("", "Shown", "Show"));
    controller->transitions.push_back(Transition::AtEnd("Shown", "Hidden"));
    return controller;
}

}  // namespace

BigUpgradeFloorsForAnimationPopup* BuildBigUpgradeFloorsForAnimationPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "BigUpgradeFloorsForAnimationPopup", kPanelWidth, kPanelHeight);
    Object* popup = panel->parent();
    auto* group = popup->GetComponent<FadeGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;

    MakeImage(panel, "GlintLeft", "sparkle", 180, 24, 56, 56, palette::kGold);
    MakeImage(panel, "GlintRight", "sparkle", 364, 30, 44, 44, palette::kGold);
    Image* icon = MakeImage(panel, "Icon", "", 150, 150, 300, 300);
    icon->preserveAspect = true;
    Label* text = MakeLabel(panel, "Text", "", 30, 470, 540, 120, 58, palette::kInk, TextAlign::Center, true);
    Label* sentence = MakeLabel(panel, "Sentence", "", 30, 600, 540, 140, 40, palette::kInk, TextAlign::Center, true);

    auto* reveal = popup->AddComponent<BigUpgradeFloorsForAnimationPopup>();
    reveal->icon = icon;
    reveal->uiText = text;
    reveal->sentenceText = sentence;
    auto* animator = popup->GetComponent<Animator>();
    animator->controller = RevealController(group, panel->GetComponent<RectTransform>());
    reveal->anim = animator;
    return reveal;
}

}  // namespace scenes
