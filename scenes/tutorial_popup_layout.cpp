// The tutorial's two layers: the guided steps over every popup (the dimmed screen with a
// hole for the pointed element, the pulsing hand, the bubble) and, above them, the
// introduction's seven picture panels.
#include <array>
#include <string>
#include <vector>

#include "economy/string_lookup.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "popups/tutorial_manager.h"
#include "popups/tutorial_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

// The tutorial finds pointed elements in the scene by their object paths.
class SceneTargets final : public Component, public TutorialTargets {
public:
    // The path is looked up again on each call and no result is kept here, so an element built
    // after this layer can still be found.
    Object* FindTutorialTarget(std::string_view path) override { return Engine::Get().Find(path); }
};

// Builds a track that writes the group's alpha, each key being a time in seconds and a value. The
// setter holds a Ref and tests it, because the clip lives in a shared controller and may be played
// when the group is gone.
Track AlphaTrack(FadeGroup* group, std::vector<Keyframe> keys) {
    Ref<FadeGroup> ref(group);
    return Track{std::move(keys), [ref](float v) {
                     if (auto* g = ref.get()) g->alpha = v;
                 }};
}

// "Step_{i}_Show" fades the step in and fills its text; "Step_{i}_Hide" fades it out.
std::shared_ptr<AnimatorController> StepController(FadeGroup* step, std::size_t steps) {
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Hidden";
    // An empty clip writes no alpha, so the step keeps the 0 set when it was built, or the 0 that
    // "Hiding" ends on.
    controller->states["Hidden"] = Clip{};
    Clip hiding;
    hiding.duration = 0.15f;
    hiding.tracks.push_back(AlphaTrack(step, {{0, 1}, {0.15f, 0}}));
    controller->states["Hiding"] = hiding;
    for (std::size_t i = 0; i < steps; ++i) {
        const std::string name = "Step_" + std::to_string(i);
        Clip show;
        show.duration = 0.25f;
        show.tracks.push_back(AlphaTrack(step, {{0, 0}, {0.25f, 1}}));
        // Fires at time 0, while the fade is still at alpha 0, so the old words are not seen
        // changing.
        show.events.push_back({0, "UpdateTextInfo", nullptr});
        controller->states[name] = show;
        // A hide and the next step's show in one frame: the hide first, then the show.
        controller->transitions.push_back(Transition::OnTrigger(name, "Hiding", name + "_Hide"));
    }
    // A second loop, so that every hide is listed before the first show. For two steps the order
    // is Step_0_Hide, Step_1_Hide, Step_0_Show, Step_1_Show; in a single loop Step_0_Show would
    // come before Step_1_Hide. The empty source name lets a show start from whatever state is
    // current, "Hiding" included.
    for (std::size_t i = 0; i < steps; ++i) {
        const std::string name = "Step_" + std::to_string(i);
        controller->transitions.push_back(Transition::OnTrigger("", name, name + "_Show"));
    }
    controller->transitions.push_back(Transition::AtEnd("Hiding", "Hidden"));
    return controller;
}

// Which panels of the introduction carry a long text (the large card).
constexpr bool kBigPanel[] = {false, false, true, false, true, false, false};
// Must equal the number of entries in kBigPanel, which is indexed up to kPanels - 1. Another panel
// also needs its own "intro_" picture and room for one more dot.
constexpr int kPanels = 7;

}  // namespace

// Builds the objects first, then the manager that points at them, then loads the steps, and makes
// the animator last because its states are counted from the loaded steps.
TutorialManager* BuildTutorialLayer(Object* parent) {
    Object* layer = Object::Create("Tutorial", parent);
    layer->AddComponent<RectTransform>()->Stretch();
    auto* layerGroup = layer->AddComponent<FadeGroup>();
    auto* targets = layer->AddComponent<SceneTargets>();

    Object* background = MakeFill(layer, "Background");
    // Four plain rectangles stand around the hole, since one image would cover the pointed element
    // too. They start with no size, so nothing is dimmed until they are laid out.
    std::array<Ref<Image>, 4> pieces;
    const char* names[] = {"Top", "Bottom", "Left", "Right"};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Object* piece = MakeBox(background, names[i], 0, 0, 0, 0);
        auto* image = piece->AddComponent<Image>();
        image->color = {0.05f, 0.06f, 0.10f, 0.62f};
        // The dimming is only visual: taps pass through it to whatever lies below.
        image->raycastTarget = false;
        pieces[i] = image;
    }
    background->SetActive(false);

    Object* step = MakeFill(layer, "Step");
    auto* group = step->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;  // the bubble and the hand never take a tap
    Image* hand = MakeImage(step, "Hand", "row_tap_hand", 0, 0, TutorialManager::kHandSize, TutorialManager::kHandSize);
    hand->raycastTarget = false;
    Object* bubble = MakeBox(step, "Bubble", 110, 800, 860, 330);
    auto* card = bubble->AddComponent<Image>();
    card->color = {1.0f, 0.965f, 0.9f, 1};
    card->raycastTarget = false;
    Object* edge = MakeBox(bubble, "Edge", 0, 0, 860, 12);
    edge->AddComponent<Image>()->color = palette::kGold;
    edge->GetComponent<Image>()->raycastTarget = false;
    // Replaces the fixed width of 860, so the gold edge follows the bubble if its width changes.
    edge->GetComponent<RectTransform>()->StretchWidth(0, 12);
    Label* text = MakeLabel(bubble, "Text", "", 0, 0, 0, 0, 38, palette::kInk);
    // The bottom margin of 70 keeps the words off the hint: in a bubble 330 high they end at 260,
    // and the hint starts at 262.
    text->object().GetComponent<RectTransform>()->Stretch(36, 30, 36, 70);
    Label* hint = MakeLabel(bubble, "Hint", "", 0, 0, 0, 0, 28, palette::kMuted);
    hint->object().GetComponent<RectTransform>()->StretchWidth(262, 50, 36, 36);

    auto* manager = layer->AddComponent<TutorialManager>();
    manager->targets = targets;
    manager->tutorialBackground = background;
    manager->dimPieces = pieces;
    manager->hand = hand->object().GetComponent<RectTransform>();
    manager->bubble = bubble->GetComponent<RectTransform>();
    manager->continueHint = hint;
    manager->layerGroup = layerGroup;
    // If loading fails, the manager keeps the step list it was created with and the layer is still
    // built.
    if (TutorialLoad load = TutorialManager::LoadSteps(TutorialManager::StepsPath()); load.ok()) {
        manager->tutorialSteps = std::move(*load.steps);
    }
    // All steps share one label, so each show has to write its own text again. This must follow
    // the load, which replaces the whole list.
    for (TutorialStep& s : manager->tutorialSteps) s.infoText = text;
    // The step count is fixed here: a step added to the list later would have no state and no show
    // or hide transition.
    layer->AddComponent<Animator>()->controller = StepController(group, manager->tutorialSteps.size());
    return manager;
}

// Builds the introduction as a chain of states: "PlayFirstTutorial" leads from Idle to Panel_0,
// then each "NextAnim" moves one panel on, and the seventh leads from Panel_6 to Done. The popup
// is returned inactive, so it has to be activated before it can play.
TutorialPopup* BuildTutorialPopup(Object* parent) {
    Object* root = Object::Create("TutorialPopup", parent);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Image>()->color = palette::kBar;  // takes every tap
    auto* group = root->AddComponent<FadeGroup>();
    group->alpha = 0;

    Object* pictureBox = MakeBox(root, "Picture", 140, 250, 800, 640);
    auto* picture = pictureBox->AddComponent<Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;

    // Both cards are built active; the event at the start of each panel leaves just one of them
    // showing.
    Object* bigCard = MakeBox(root, "BigCard", 70, 960, 940, 560);
    bigCard->AddComponent<Image>()->color = {1.0f, 0.965f, 0.9f, 1};
    Label* big = MakeLabel(bigCard, "Text", "", 0, 0, 0, 0, 46, palette::kInk);
    big->object().GetComponent<RectTransform>()->Stretch(44, 36, 44, 36);
    Object* smallCard = MakeBox(root, "SmallCard", 110, 1000, 860, 380);
    smallCard->AddComponent<Image>()->color = {1.0f, 0.965f, 0.9f, 1};
    Label* small = MakeLabel(smallCard, "Text", "", 0, 0, 0, 0, 44, palette::kInk);
    small->object().GetComponent<RectTransform>()->Stretch(40, 32, 40, 32);

    std::vector<Ref<Image>> dots;
    for (int i = 0; i < kPanels; ++i) {
        // The dots are 60 apart, from x 330 for the first to 690 for the seventh.
        Image* dot = MakeImage(root, "Dot_" + std::to_string(i), "intro_dot", 330 + i * 60.0f, 1610, 40, 40);
        dot->raycastTarget = false;
        dots.emplace_back(dot);
    }
    Label* hint = MakeLabel(root, "Hint", "", 90, 1700, 900, 80, 36, palette::kSky);

    auto* popup = root->AddComponent<TutorialPopup>();
    popup->text_big = big;
    popup->text_small = small;

    Ref<Image> pictureRef(picture);
    Ref<Object> bigRef(bigCard), smallRef(smallCard);
    Ref<Label> hintRef(hint);
    Ref<RectTransform> pictureRect(pictureBox->GetComponent<RectTransform>());
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    controller->states["Idle"] = Clip{};
    // Done writes nothing, so the last panel's look and full alpha stay as they are on entering
    // it.
    controller->states["Done"] = Clip{};
    for (int i = 0; i < kPanels; ++i) {
        const bool isBig = kBigPanel[i];
        Clip panel;
        panel.duration = 0.35f;
        // Captures by value because the event runs long after this function has returned; each
        // panel's closure keeps its own i, isBig and list of dots.
        panel.events.push_back({0, "", [=] {
                                    if (auto* p = pictureRef.get()) p->sprite = "intro_" + std::to_string(i);
                                    if (auto* o = bigRef.get()) o->SetActive(isBig);
                                    if (auto* o = smallRef.get()) o->SetActive(!isBig);
                                    // Repaints the whole row instead of just the dot that changed,
                                    // so the result doesn't depend on the panel before. On
                                    // Panel_2, dot 2 is gold and the other six are faint white.
                                    for (int d = 0; d < kPanels; ++d) {
                                        if (auto* dot = dots[static_cast<std::size_t>(d)].get()) {
                                            dot->color = d == i ? palette::kGold : Color{1, 1, 1, 0.35f};
                                        }
                                    }
                                    // Looked up when the panel starts, not when the popup is
                                    // built.
                                    SetText(hintRef, StringLookup::Lookup("Tutorial_TapToContinue"));
                                }});
        // Listed after the event that switches the cards, at the same time 0. Panels 2 and 4 use
        // the big card's event, the others the small card's.
        panel.events.push_back({0, isBig ? "UpdateTextWithBigPanel" : "UpdateTextWithSmallPanel", nullptr});
        // The picture slides up into place; the first panel also fades the introduction in.
        panel.tracks.push_back(Track{{{0, 290}, {0.35f, 250}}, [pictureRect](float y) {
                                         if (auto* r = pictureRect.get()) r->anchoredPosition.SetY(y);
                                     }});
        if (i == 0) panel.tracks.push_back(AlphaTrack(group, {{0, 0}, {0.35f, 1}}));
        const std::string name = "Panel_" + std::to_string(i);
        controller->states[name] = panel;
        // Each transition names the panel it leaves. With an empty source, as the step controller
        // uses for its shows, one "NextAnim" would match every panel's transition at once.
        controller->transitions.push_back(
            Transition::OnTrigger(i == 0 ? "Idle" : "Panel_" + std::to_string(i - 1), name,
                                  i == 0 ? "PlayFirstTutorial" : "NextAnim"));
    }
    controller->transitions.push_back(Transition::OnTrigger("Panel_" + std::to_string(kPanels - 1), "Done", "NextAnim"));
    root->AddComponent<Animator>()->controller = controller;
    popup->anim = root->GetComponent<Animator>();
    // Switched off last, once the components and the controller are in place.
    root->SetActive(false);
    return popup;
}

}  // namespace scenes
