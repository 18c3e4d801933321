// UI widgets as components: rectangles, labels, images, buttons, fade groups, scroll views,
// a vertical list layout, tinted sprites, particle bursts and audio sources.
//
// Coordinates are canvas units on a 1080 x 1920 portrait canvas, origin top-left, y down.
// An object without a RectTransform covers its parent's rectangle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/watched.h"

namespace engine {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
public:
    Watched<Vec2> anchorMin{this, {0.5f, 0.5f}};
    Watched<Vec2> anchorMax{this, {0.5f, 0.5f}};
    Watched<Vec2> pivot{this, {0.5f, 0.5f}};
    Watched<Vec2> anchoredPosition{this};  // pivot offset from the anchor point, y down
    Watched<Vec2> sizeDelta{this, {100, 100}};  // size beyond the anchors' span

    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    // A fixed-size box whose top-left sits at (x, y) from the parent's top-left.
    void PlaceTopLeft(float x, float y, float w, float h);
    // Spans the parent's width at a fixed height, `top` below the parent's top.
    void StretchWidth(float top, float height, float left = 0, float right = 0);

    Rect RectIn(const Rect& parent) const;
    // This rectangle on the canvas (walks up the tree).
    Rect WorldRect() const;
};

// The rectangle of any object: its RectTransform's, or its parent's when it has none.
Rect WorldRectOf(const Object& object);

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs of one colour and weight. Known tags: <color=#RGB>,
// <color=#RRGGBB>, <color=#RRGGBBAA>, </color>, <b>, </b>; anything else is shown as text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool baseBold);

class Label : public Component {
public:
    static constexpr bool kDrawsOnCanvas = true;
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    Color color() const { return color_; }
    void SetColor(Color c);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    TextAlign alignment() const { return alignment_; }
    void SetAlignment(TextAlign a);
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool richText() const { return richText_; }
    void SetRichText(bool rich);

    // Runs of the current text (a single run when rich text is off).
    const std::vector<TextRun>& runs() const;
    // Rises whenever anything the drawn text depends on changes, but for the font size: a
    // renderer asks for the text at the pixel size it draws (a pulsing counter keeps its
    // texture of each size).
    std::uint64_t version() const { return version_; }

private:
    void Changed() {
        ++version_;
        runsVersion_ = 0;
        NoteDrawChange();
    }
    std::string text_;
    Color color_{0.1f, 0.1f, 0.12f, 1};
    float fontSize_ = 40;
    bool bold_ = false;
    TextAlign alignment_ = TextAlign::Center;
    bool wrap_ = true;
    bool richText_ = true;
    std::uint64_t version_ = 1;
    mutable std::uint64_t runsVersion_ = 0;
    mutable std::vector<TextRun> runs_;
};

enum class FillMethod { None, Horizontal, Vertical };

class Image : public Component {
public:
    static constexpr bool kDrawsOnCanvas = true;
    Watched<std::string> sprite{this};  // file name under content/art without extension; empty = flat colour
    Watched<Color> color{this};         // tint
    Watched<FillMethod> fillMethod{this, FillMethod::None};
    Watched<float> fillAmount{this, 1};  // 0..1 of the fill direction (left to right, bottom to top)
    Watched<bool> preserveAspect{this, false};
    bool raycastTarget = true;  // blocks presses to what lies below
    Watched<bool> flipHorizontal{this, false};  // drawn mirrored left to right (a mover facing the way it goes)
};

// A sprite drawn in its rectangle with a tint (world sprites, not UI graphics).
class SpriteTint : public Component {
public:
    static constexpr bool kDrawsOnCanvas = true;
    Watched<std::string> sprite{this};
    Watched<Color> color{this};
};

// Alpha, interactability and input blocking for a whole subtree.
class FadeGroup : public Component {
public:
    Watched<float> alpha{this, 1};
    Watched<bool> interactable{this, true};  // drawn too: the buttons inside look dimmed
    bool blocksRaycasts = true;

    // A popup counts as fully open when it takes input and shows at full strength.
    bool fullyOpen() const { return interactable && blocksRaycasts && alpha == 1.0f; }
};

// Product of the alphas of the fade groups above (and on) the object.
float EffectiveAlpha(const Object& object);

// For widgets a component holds by weak reference: a widget that is gone is left alone.
void SetText(const Ref<Label>& label, std::string text);
void SetAlpha(const Ref<FadeGroup>& group, float alpha);
// Shows (alpha 1, takes input) or hides (alpha 0, lets input through) a fade group.
void SetGroupShown(FadeGroup* group, bool shown);
// False when a fade group above (or on) the object is not interactable.
bool GroupsAllowInteraction(const Object& object);
// False when a fade group above (or on) the object does not block raycasts.
bool GroupsBlockRaycasts(const Object& object);

class Button : public Component {
public:
    Watched<bool> interactable{this, true};
    Event onClick;
    Watched<bool> pressedLook{this, false};  // the pointer is down on it (drawn darker)
    // A key that presses it wherever the focus is, while a press could reach it.
    std::optional<Key> shortcut;

    // Interactable, active, and not inside a fade group that refuses interaction.
    bool IsInteractable() const;
    // Runs the press listeners when interactable; returns whether it did.
    bool Press();
};

// On an object inside a button: the object and what is below it are drawn only while that
// button cannot be pressed (a padlock that says "not yet" besides the grey).
class DisabledMark : public Component {};

// The topmost button under a canvas point, or null when something else (an image that is a
// raycast target, inside a blocking group) lies on top there.
Button* HitTestButton(Vec2 point);
// The topmost object that takes a tap at a canvas point (a button, or an image that is a
// raycast target), or null when nothing does.
const Object* HitTestTop(Vec2 point);
// The walk behind HitTestTop, from one object drawn within `parentRect`: `top` becomes the last
// object in draw order that would take a tap at `point`. A scroll list named as `unclipped`
// counts as showing all its rows (to ask what a row would be under once scrolled into view).
void HitTestWalk(const Object& o, const Rect& parentRect, Vec2 point, const Object*& top,
                 const Object* unclipped = nullptr);

// Why a finger could not press the button on `object` now, or empty when it could: the
// object is inactive, hidden (alpha 0, here or through a fade group above), not
// interactable, lets taps through, or something else takes the tap at its middle.
std::string WhyNotPressable(const Object& object);

class ScrollView : public Component, public FrameHook {
public:
    Ref<RectTransform> viewport;
    Ref<RectTransform> content;
    float verticalNormalizedPosition = 1;  // 1 = top, 0 = bottom
    float velocity = 0;                     // canvas units per second, for inertia

    void Awake() override;
    void OnDestroy() override;
    void OnLayout() override;
    // Moves the content up by `units` (negative: down), clamped to its ends.
    void ScrollBy(float units);
    float scrollRange() const;  // content height beyond the viewport
};

class VerticalLayout : public Component, public FrameHook {
public:
    float spacing = 0;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    bool controlChildWidth = true;  // children span the width
    bool fitHeight = true;          // own height follows the content

    void Awake() override;
    void OnDestroy() override;
    void OnLayout() override;
    // Places the active children now (the engine does it every frame before drawing).
    void Apply();
};

// A short burst of particles, drawn by the backend from the time it was started.
class ParticleEffect : public Component {
public:
    static constexpr bool kDrawsOnCanvas = true;
    std::string sprite = "sparkle";
    Color color;
    int count = 16;
    float duration = 0.6f;
    float speed = 500;  // canvas units per second

    void Play();
    bool isPlaying() const;
    double startTime() const { return startTime_; }
    int playCount() const { return playCount_; }

private:
    double startTime_ = -1e9;
    int playCount_ = 0;
};

class AudioSource : public Component {
public:
    std::string clip;   // sound name (content/audio or a synthesised one)
    bool loop = false;
    float volume = 1;

    void Play();        // from the start
    void Stop();
    void SetMute(bool muted);
    bool mute() const { return mute_; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    void OnDestroy() override;

    void MarkFinished() { playing_ = false; }  // the backend: a one-shot ended

private:
    bool mute_ = false;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine
