// Layout of the random bonus (a delivery drone with a parcel of cash crossing the floor
// list, and the "+$..." that floats up where it was tapped) and of the sky behind the tower
// (clouds and a bird drifting to and fro).
#include <algorithm>

#include "flow/game_manager.h"
#include "flow/motion.h"
#include "flow/random_bonus.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kDroneWidth = 240, kDroneHeight = 200;
constexpr float kParcelX = 70, kParcelY = 100, kParcelDrop = 60;
constexpr float kPayoutWidth = 640, kPayoutHeight = 120;

// The drone's own looks: the parcel hangs under it; "Show" drops it and floats the payout
// up from where the drone is, "ShowWithAds" lets the drone fade (the question takes over), and
// "RestartAnimation" hangs a new one for the next crossing.
std::shared_ptr<AnimatorController> DroneController(RectTransform* drone, Object* parcel, Object* payout,
                                                    Animator* payoutAnim) {
    Ref<RectTransform> droneRef(drone);
    Ref<FadeGroup> droneGroup(drone->object().GetComponent<FadeGroup>());
    const auto droneAlpha = [droneGroup](float v) {
        if (auto* g = droneGroup.get()) {
            g->alpha = v;
            g->blocksRaycasts = v > 0;  // once gone it lets taps through to the floors
        }
    };
    Ref<FadeGroup> parcelGroup(parcel->GetComponent<FadeGroup>());
    Ref<RectTransform> parcelRect(parcel->GetComponent<RectTransform>());
    Ref<RectTransform> payoutRect(payout->GetComponent<RectTransform>());
    Ref<Animator> payoutRef(payoutAnim);
    const auto alpha = [parcelGroup](float v) {
        if (auto* g = parcelGroup.get()) g->alpha = v;
    };
    const auto height = [parcelRect](float v) {
        if (auto* r = parcelRect.get()) r->anchoredPosition.SetY(v);
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    Clip idle;
    idle.tracks.push_back(Track{{{0, 1}}, alpha});
    idle.tracks.push_back(Track{{{0, kParcelY}}, height});
    idle.tracks.push_back(Track{{{0, 1}}, droneAlpha});
    controller->states["Idle"] = idle;
    Clip delivered;
    delivered.duration = 0.5f;
    delivered.tracks.push_back(Track{{{0, 1}, {0.5f, 0}}, alpha});
    delivered.tracks.push_back(Track{{{0, kParcelY}, {0.5f, kParcelY + kParcelDrop}}, height});
    delivered.events.push_back({0, "", [droneRef, payoutRect, payoutRef] {
                                    const RectTransform* d = droneRef.get();
                                    RectTransform* p = payoutRect.get();
                                    if (d == nullptr || p == nullptr) return;
                                    const float centre = d->anchoredPosition->x + kDroneWidth / 2;
                                    p->anchoredPosition.SetX(
                                        std::clamp(centre - kPayoutWidth / 2, 0.0f, kCanvasWidth - kPayoutWidth));
                                    p->anchoredPosition.SetY(d->anchoredPosition->y + kParcelY - kPayoutHeight / 2);
                                    if (auto* a = payoutRef.get()) a->SetTrigger("Show");
                                }});
    controller->states["Delivered"] = delivered;
    Clip offered;
    offered.duration = 0.5f;
    offered.tracks.push_back(Track{{{0, 1}, {0.5f, 0}}, alpha});
    // The question takes the parcel over; the drone slips away until its next crossing.
    offered.tracks.push_back(Track{{{0, 1}, {0.5f, 0}}, droneAlpha});
    controller->states["Offered"] = offered;
    controller->transitions.push_back(Transition::OnTrigger("", "Delivered", "Show"));
    controller->transitions.push_back(Transition::OnTrigger("", "Offered", "ShowWithAds"));
    controller->transitions.push_back(Transition::OnTrigger("", "Idle", "RestartAnimation"));
    return controller;
}

void MakeMover(Object* sky, const char* name, const char* sprite, float y, float w, float h, float left, float right,
               float alpha) {
    Image* image = MakeImage(sky, name, sprite, left, y, w, h);
    image->raycastTarget = false;
    image->color = image->color->WithAlpha(alpha);
    auto* motion = image->object().AddComponent<Motion>();
    motion->leftBound = left;
    motion->rightBound = right;
}

}  // namespace

RandomBonus* BuildRandomBonus(Object* canvas, GameManager* gm, float listTop, float listBottom) {
    // The payout floats up from a holder that the drone's "Show" moves to where it is.
    Object* payout = MakeBox(canvas, "RandomBonusPayout", 0, 0, kPayoutWidth, kPayoutHeight);
    Object* payoutText = MakeBox(payout, "Text", 0, 0, kPayoutWidth, kPayoutHeight);
    auto* fade = payoutText->AddComponent<FadeGroup>();
    fade->alpha = 0;
    fade->interactable = false;
    fade->blocksRaycasts = false;
    Label* amount = payoutText->AddComponent<Label>();
    amount->SetFontSize(72);
    amount->SetBold(true);
    amount->SetColor(palette::kGold);
    auto* payoutAnim = payoutText->AddComponent<Animator>();
    payoutAnim->controller = MakeFloatUpController(payoutText);

    // Built inactive: the scene hands it the question popup, then wakes it.
    Object* drone = MakeBox(canvas, "RandomBonus", -kDroneWidth - 60, listTop, kDroneWidth, kDroneHeight);
    drone->SetActive(false);
    drone->SetSiblingIndex(payout->siblingIndex());  // under its payout
    drone->AddComponent<FadeGroup>();
    auto* button = drone->AddComponent<Button>();
    MakeImage(drone, "Drone", "bonus_drone", 0, 0, kDroneWidth, 120)->raycastTarget = false;
    Object* parcel = MakeBox(drone, "Parcel", kParcelX, kParcelY, 100, 88);
    parcel->AddComponent<Image>()->sprite = "bonus_parcel";
    parcel->GetComponent<Image>()->raycastTarget = false;
    parcel->AddComponent<FadeGroup>()->blocksRaycasts = false;
    auto* animator = drone->AddComponent<Animator>();
    auto* rect = drone->GetComponent<RectTransform>();
    animator->controller = DroneController(rect, parcel, payout, payoutAnim);

    auto* bonus = drone->AddComponent<RandomBonus>();
    bonus->canvas = canvas;
    bonus->bonusCashText = amount;
    bonus->anim = animator;
    bonus->gameManager = gm;
    bonus->leftBound = -kDroneWidth - 60;
    bonus->rightBound = kCanvasWidth + 60;
    // Clear of the top bar, and of the bulk button and a banner's room above the bottom bar.
    bonus->minHeight = static_cast<int>(listTop) + 30;
    bonus->maxHeight = static_cast<int>(listBottom - kDroneHeight - 260);
    button->onClick += [bonus] { bonus->ClickedAction(); };
    gm->randomBonus = bonus;
    return bonus;
}

void BuildSkyMovers(Object* canvas, float listTop) {
    // Seen above the roof when the list is scrolled to the top of the building.
    Object* sky = MakeBox(canvas, "SkyMovers", 0, listTop, kCanvasWidth, 420);
    MakeMover(sky, "Cloud1", "cloud", 20, 300, 150, -120, 900, 0.95f);
    MakeMover(sky, "Cloud2", "cloud", 150, 220, 110, -60, 960, 0.85f);
    MakeMover(sky, "Cloud3", "cloud", 260, 260, 130, -100, 920, 0.9f);
    MakeMover(sky, "Bird", "bird", 110, 72, 48, 0, 1000, 1.0f);
}

}  // namespace scenes
