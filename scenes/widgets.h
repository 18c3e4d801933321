// Small helpers the scene builders share, so every screen is made the same way and looks
// of a piece: labels, images, buttons and the palette.
#pragma once

#include <memory>
#include <string>

#include "platform/animator.h"
#include "platform/color.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace scenes {

// The palette of the art set.
namespace palette {
inline constexpr engine::Color kInk{0.13f, 0.15f, 0.20f, 1};         // dark text
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kMuted{0.45f, 0.48f, 0.55f, 1};
inline constexpr engine::Color kSky{0.56f, 0.80f, 0.96f, 1};         // background behind the tower
inline constexpr engine::Color kBar{0.16f, 0.20f, 0.30f, 1};         // top and bottom bars
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.20f, 1};
inline constexpr engine::Color kGreen{0.36f, 0.78f, 0.35f, 1};
inline constexpr engine::Color kRed{0.90f, 0.30f, 0.28f, 1};
inline constexpr engine::Color kBackdrop{0, 0, 0, 0.55f};            // behind popups
}  // namespace palette

// An object with a RectTransform placed by its top-left corner within the parent.
engine::Object* MakeBox(engine::Object* parent, const std::string& name, float x, float y, float w, float h);
// An object that fills its parent (with margins).
engine::Object* MakeFill(engine::Object* parent, const std::string& name, float inset = 0);
// A fade group that starts hidden: see-through, closed to taps, letting them pass.
engine::FadeGroup* AddHiddenGroup(engine::Object* o);

engine::Image* MakeImage(engine::Object* parent, const std::string& name, const std::string& sprite,
                         float x, float y, float w, float h, engine::Color tint = palette::kWhite);
// A padlock at (x, y) on the button, shown only while it cannot be pressed: what it costs
// cannot be paid yet, told by a shape as well as by the grey.
void AddCannotAffordMark(engine::Button* button, float x, float y, float size);
engine::Label* MakeLabel(engine::Object* parent, const std::string& name, const std::string& text,
                         float x, float y, float w, float h, float size = 40,
                         engine::Color color = palette::kInk,
                         engine::TextAlign align = engine::TextAlign::Center, bool bold = false);
// A vertical scrolling list at (x, y): a ScrollView on the box, its viewport filling it, and a
// content object that stacks its children top to bottom `spacing` apart. Returns the content;
// the list starts at its top.
engine::Object* MakeScrollList(engine::Object* parent, const std::string& name, float x, float y, float w, float h,
                               float spacing);
// A button with an image (the sprite) and, when `caption` is not empty, a child label
// "Text" centred on it.
engine::Button* MakeButton(engine::Object* parent, const std::string& name, const std::string& sprite,
                           float x, float y, float w, float h, const std::string& caption = "",
                           float captionSize = 40, engine::Color captionColor = palette::kWhite);
// A button's caption "Text": one bold line on the button's face, below its shine stripe,
// above its darker lower edge and clear of its rounded ends; a caption longer than the face
// is drawn a little smaller rather than broken over the stripe and the edge. `lead` keeps
// that many units at the face's left for an icon. Made on a button of its final size.
engine::Label* MakeCaption(engine::Button* button, float size, engine::Color color = palette::kWhite,
                           float lead = 0);

// A payout's label: on its trigger "Show" the object (which carries a fade group) fades in,
// floats up 160 units from where it was built and fades out, over 1.2 seconds. The clip
// sends "WhenAnimationStart_Caller" at its start and "WhenAnimationEnd_Caller" at its end to
// the object's components.
std::shared_ptr<engine::AnimatorController> MakeFloatUpController(engine::Object* o);

}  // namespace scenes
