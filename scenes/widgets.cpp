// Shared widget helpers for the scene builders.
#include "scenes/widgets.h"

#include "platform/animator.h"
#include "scenes/builders.h"

namespace scenes {

using namespace engine;

// The corner is measured from the parent's top left with y growing downwards, so a larger y places
// the box lower.
Object* MakeBox(Object* parent, const std::string& name, float x, float y, float w, float h) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
    return o;
}

Object* MakeFill(Object* parent, const std::string& name, float inset) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch(inset, inset, inset, inset);
    return o;
}

// Alpha only hides the drawing; the two flags are what keep an unseen group from taking taps.
// Whatever shows the group has to restore all three values.
FadeGroup* AddHiddenGroup(Object* o) {
    auto* group = o->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return group;
}

Image* MakeImage(Object* parent, const std::string& name, const std::string& sprite, float x, float y, float w,
                 float h, Color tint) {
    Object* o = MakeBox(parent, name, x, y, w, h);
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    image->color = tint;
    // Pictures often lie on top of buttons, and one that caught taps would take them from the
    // button beneath. Code that needs a picture to catch taps adds its own Image, as MakeButton
    // does.
    image->raycastTarget = false;
    return image;
}

// The position is relative to the button's corner and may be negative: -24, -24 with size 72
// covers -24 to 48 on both axes, overhanging the corner.
void AddCannotAffordMark(Button* button, float x, float y, float size) {
    Image* lock = MakeImage(&button->object(), "CannotAfford", "icon_lock", x, y, size, size);
    lock->raycastTarget = false;
    lock->object().AddComponent<DisabledMark>();
}

Label* MakeLabel(Object* parent, const std::string& name, const std::string& text, float x, float y, float w,
                 float h, float size, Color color, TextAlign align, bool bold) {
    Object* o = MakeBox(parent, name, x, y, w, h);
    auto* label = o->AddComponent<Label>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(align);
    label->SetBold(bold);
    return label;
}

Object* MakeScrollList(Object* parent, const std::string& name, float x, float y, float w, float h, float spacing) {
    Object* list = MakeBox(parent, name, x, y, w, h);
    auto* scroll = list->AddComponent<ScrollView>();
    Object* viewport = MakeFill(list, "Viewport");
    Object* content = Object::Create("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    // Only the width is tied to the viewport; no height is set here, since it depends on the rows
    // added later.
    contentRect->StretchWidth(0, 0);
    content->AddComponent<VerticalLayout>()->spacing = spacing;
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = contentRect;
    // The position runs from 0 at the bottom to 1 at the top.
    scroll->verticalNormalizedPosition = 1;
    return content;
}

Button* MakeButton(Object* parent, const std::string& name, const std::string& sprite, float x, float y, float w,
                   float h, const std::string& caption, float captionSize, Color captionColor) {
    Object* o = MakeBox(parent, name, x, y, w, h);
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    auto* button = o->AddComponent<Button>();
    // Without a caption no "Text" child is made, which leaves that name free for MakeCaption or a
    // label the caller places itself.
    if (!caption.empty()) {
        Object* text = MakeFill(o, "Text", 8);
        auto* label = text->AddComponent<Label>();
        label->SetText(caption);
        label->SetFontSize(captionSize);
        label->SetColor(captionColor);
        label->SetBold(true);
    }
    return button;
}

namespace {
// Where a caption may stand on a button's picture: its shine stripe and its darker lower
// edge are drawn at a fixed size however large the button is, and so are its rounded ends.
constexpr float kCaptionTop = 26;
constexpr float kCaptionBottom = 21;
constexpr float kCaptionSide = 28;
}  // namespace

// On a 540 by 150 button with no lead the caption starts at (28, 26) and measures 484 by 103; a
// lead of 60 moves its left edge to 88 and narrows it to 424. The button's size is read once, so
// resizing it later leaves the caption as it was.
Label* MakeCaption(Button* button, float size, Color color, float lead) {
    const Vec2 box = button->object().GetComponent<RectTransform>()->sizeDelta;
    Label* caption = MakeLabel(&button->object(), "Text", "", kCaptionSide + lead, kCaptionTop,
                               box.x - 2 * kCaptionSide - lead, box.y - kCaptionTop - kCaptionBottom, size, color,
                               TextAlign::Center, true);
    caption->SetWrap(false);
    return caption;
}

// Returns the inner panel, for the caller to fill. The fade group and animator sit on the root,
// reached through the panel's parent(), where a popup can replace the default controller with its
// own.
Object* MakePopupFrame(Object* parent, const char* name, float panelWidth, float panelHeight) {
    Object* popup = MakeFill(parent, name);
    auto* group = popup->AddComponent<FadeGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    auto* animator = popup->AddComponent<Animator>();
    animator->controller = MakeShowHideController(group, 0.2f);
    // Made before the panel so that it is drawn behind it.
    Object* backdrop = MakeFill(popup, "Backdrop");
    backdrop->AddComponent<Image>()->color = palette::kBackdrop;  // swallows taps behind the popup
    // Centred by the canvas size, not the parent's, so the parent is expected to span the whole
    // canvas.
    Object* panel = MakeBox(popup, "Panel", (kCanvasWidth - panelWidth) / 2, (kCanvasHeight - panelHeight) / 2,
                            panelWidth, panelHeight);
    panel->AddComponent<Image>()->sprite = "popup_panel";
    return panel;
}

// The object needs its FadeGroup and RectTransform, already in its final place, before this call:
// the starting height is read here once and fixed into the clip. The tracks hold Refs and check
// them on each use, because the shared controller can outlive the object.
std::shared_ptr<AnimatorController> MakeFloatUpController(Object* o) {
    Ref<FadeGroup> group(o->GetComponent<FadeGroup>());
    Ref<RectTransform> rect(o->GetComponent<RectTransform>());
    const float y = rect->anchoredPosition->y;
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    // The empty clip changes nothing, so the builder must hide the group itself.
    controller->states["Idle"] = Clip{};
    Clip show;
    show.duration = 1.2f;
    // Fades in over 0.15 s, stays full until 0.9 s and is gone at 1.2 s. No transition leads back
    // to Idle, so this closing 0 is what leaves the label unseen.
    show.tracks.push_back(Track{{{0, 0}, {0.15f, 1}, {0.9f, 1}, {1.2f, 0}}, [group](float v) {
                                    if (auto* g = group.get()) g->alpha = v;
                                }});
    // Subtracting moves the label up: one built at y 400 ends at 240. Each new show starts again
    // from the built height.
    show.tracks.push_back(Track{{{0, y}, {1.2f, y - 160}}, [rect](float v) {
                                    if (auto* r = rect.get()) r->anchoredPosition.SetY(v);
                                }});
    show.events.push_back({0, "WhenAnimationStart_Caller", nullptr});
    show.events.push_back({1.2f, "WhenAnimationEnd_Caller", nullptr});
    controller->states["Show"] = show;
    controller->transitions.push_back(Transition::OnTrigger("", "Show", "Show"));
    return controller;
}

}  // namespace scenes
