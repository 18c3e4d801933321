// UI widgets: rectangles, rich text, fade groups, button hit tests, scroll and list layout.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/display_options.h"
#include "platform/object.h"
#include "platform/time.h"

namespace engine {

// ---- rectangles -----------------------------------------------------------------------

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    // The anchors take in the whole parent, so the size is only what the margins take away. Parent
    // 100 wide, left 10, right 30: width 60, and the centre moves by (10 - 30) / 2 = -10 to 40, so
    // the box runs from 10 to 70.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) / 2, (top - bottom) / 2};
}

void RectTransform::PlaceTopLeft(float x, float y, float w, float h) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0, 0};
    anchoredPosition = {x, y};
    sizeDelta = {w, h};
}

void RectTransform::StretchWidth(float top, float height, float left, float right) {
    anchorMin = {0, 0};
    anchorMax = {1, 0};
    pivot = {0.5f, 0};
    sizeDelta = {-(left + right), height};
    // The sideways shift works as in Stretch; the pivot sits on the top edge, so `top` needs no
    // correction for the height.
    anchoredPosition = {(left - right) / 2, top};
}

// Finds the anchor span inside the parent, adds sizeDelta to its size, then sets the pivot point
// and lays the box around it. With the default fields on the canvas: both x anchors fall on 540,
// the width is 0 + 100, and the left edge is 540 - 0.5 * 100 = 490.
Rect RectTransform::RectIn(const Rect& p) const {
    const float minX = p.x + anchorMin->x * p.w, maxX = p.x + anchorMax->x * p.w;
    const float minY = p.y + anchorMin->y * p.h, maxY = p.y + anchorMax->y * p.h;
    const float w = (maxX - minX) + sizeDelta->x;
    const float h = (maxY - minY) + sizeDelta->y;
    const float pivotX = minX + (maxX - minX) * pivot->x + anchoredPosition->x;
    const float pivotY = minY + (maxY - minY) * pivot->y + anchoredPosition->y;
    return Rect{pivotX - pivot->x * w, pivotY - pivot->y * h, w, h};
}

Rect RectTransform::WorldRect() const { return WorldRectOf(object()); }

Rect WorldRectOf(const Object& object) {
    // Works from the root down by recursion, and nothing is cached: each call walks all the
    // parents again and sees their current values. An object without a parent is measured against
    // the canvas.
    const Object* p = object.parent();
    const Rect parentRect = p ? WorldRectOf(*p) : Rect{0, 0, kCanvasWidth, kCanvasHeight};
    if (const auto* rt = object.GetComponent<RectTransform>()) return rt->RectIn(parentRect);
    return parentRect;
}

// ---- rich text ------------------------------------------------------------------------

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view hex, Color& out) {
    // All digits are checked before the length is looked at, so the lambdas below never meet a -1,
    // and `out` is untouched on failure.
    for (char c : hex) {
        if (HexDigit(c) < 0) return false;
    }
    auto byte = [&](std::size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
    // A short digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as 88 in the long
    // form.
    auto nibble = [&](std::size_t i) { return HexDigit(hex[i]) * 17 / 255.0f; };
    switch (hex.size()) {
        case 3: out = {nibble(0), nibble(1), nibble(2), 1}; return true;
        case 6: out = {byte(0), byte(2), byte(4), 1}; return true;
        case 8: out = {byte(0), byte(2), byte(4), byte(6)}; return true;
        default: return false;
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool baseBold) {
    std::vector<TextRun> runs;
    // The base colour stays at the bottom of the stack and is never popped, so back() is valid
    // even after surplus closing tags.
    std::vector<Color> colors{base};
    int boldDepth = 0;
    std::string current;
    // Closes the text gathered so far in the style now in force, so it must run before a tag
    // changes the colours or the bold depth. A run of the same look as the last is joined to it:
    // "a<b></b>b" gives the single run "ab".
    auto flush = [&] {
        if (current.empty()) return;
        const Color c = colors.back();
        const bool b = baseBold || boldDepth > 0;
        if (!runs.empty() && runs.back().color == c && runs.back().bold == b) {
            runs.back().text += current;
        } else {
            runs.push_back({current, c, b});
        }
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                bool known = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    if (boldDepth > 0) --boldDepth;
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag.starts_with("color=#") && ParseHexColor(tag.substr(7), c)) {
                    flush();
                    colors.push_back(c);
                } else {
                    // An unknown tag gives up only its "<" as text and the scan goes on with the
                    // next character. In "1 < 2 <b>x</b>" the first "<" pairs with the ">" of
                    // "<b>", is not known, and "<b>" is still found afterwards.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

void SetText(const Ref<Label>& label, std::string text) {
    if (Label* l = label.get()) l->SetText(std::move(text));
}

void SetAlpha(const Ref<FadeGroup>& group, float alpha) {
    if (FadeGroup* g = group.get()) g->alpha = alpha;
}

void SetGroupShown(FadeGroup* group, bool shown) {
    if (group == nullptr) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void Label::SetText(std::string text) {
    // An unchanged value leaves the version alone, so setting the same text each frame neither
    // parses it again nor asks for a redraw. The other setters do the same.
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
}
void Label::SetColor(Color c) {
    if (c == color_) return;
    color_ = c;
    Changed();
}
void Label::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    // Runs hold no size, so this asks for a redraw without raising the version.
    NoteDrawChange();
}
void Label::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    Changed();
}
void Label::SetAlignment(TextAlign a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}
void Label::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    Changed();
}
void Label::SetRichText(bool rich) {
    if (rich == richText_) return;
    richText_ = rich;
    Changed();
}

const std::vector<TextRun>& Label::runs() const {
    // Parsing waits until the runs are asked for. version_ starts at 1 and runsVersion_ at 0, so
    // the first call builds them. The returned reference is to a member that is rewritten by the
    // first call after a change.
    if (runsVersion_ != version_) {
        if (richText_) {
            runs_ = ParseRichText(text_, color_, bold_);
        } else {
            runs_.clear();
            // Empty text gives no runs at all, as ParseRichText does.
            if (!text_.empty()) runs_.push_back({text_, color_, bold_});
        }
        runsVersion_ = version_;
    }
    return runs_;
}

// ---- fade groups and buttons ----------------------------------------------------------

float EffectiveAlpha(const Object& object) {
    float alpha = 1;
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        // Disabled groups count for nothing; nested ones multiply, so 0.5 inside 0.5 shows at
        // 0.25.
        if (const auto* g = o->GetComponent<FadeGroup>(); g && g->enabled()) alpha *= g->alpha;
    }
    return alpha;
}

bool GroupsAllowInteraction(const Object& object) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* g = o->GetComponent<FadeGroup>(); g && g->enabled() && !g->interactable) return false;
    }
    return true;
}

bool GroupsBlockRaycasts(const Object& object) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (const auto* g = o->GetComponent<FadeGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
    }
    return true;
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(object());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

// Visits parents before children and siblings in order, each hit overwriting the last, so what is
// left in `top` is drawn last. Children are tested even where the point lies outside their
// parent's rectangle.
void HitTestWalk(const Object& o, const Rect& parentRect, Vec2 point, const Object*& top, const Object* unclipped) {
    if (!o.activeSelf() || o.destroyPending()) return;
    const auto* rt = o.GetComponent<RectTransform>();
    const Rect rect = rt ? rt->RectIn(parentRect) : parentRect;
    // A group that lets input through takes its whole subtree out of the test, whatever the groups
    // inside it say.
    if (const auto* g = o.GetComponent<FadeGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    const auto* image = o.GetComponent<Image>();
    const auto* button = o.GetComponent<Button>();
    // A button that is enabled but not interactable still takes the tap, so it shields what lies
    // below it.
    if (((image && image->enabled() && image->raycastTarget) || (button && button->enabled())) &&
        rect.Contains(point)) {
        top = &o;
    }
    if (const auto* scroll = o.GetComponent<ScrollView>(); scroll && scroll->viewport && &o != unclipped) {
        // Rows scrolled out of the viewport cannot be pressed.
        if (!scroll->viewport->WorldRect().Contains(point)) {
            // Outside the viewport the list itself still takes the tap within its own rectangle,
            // but its rows are skipped.
            if (rect.Contains(point)) top = &o;
            return;
        }
    }
    for (const auto& child : o.children()) HitTestWalk(*child, rect, point, top, unclipped);
}

const Object* HitTestTop(Vec2 point) {
    Engine& engine = Engine::Get();
    const Object* top = nullptr;
    const Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
    for (const auto& root : engine.sceneRoot().children()) HitTestWalk(*root, canvas, point, top);
    // Walked second, so a persistent object wins over a scene object at the same point.
    for (const auto& root : engine.persistentRoot().children()) HitTestWalk(*root, canvas, point, top);
    return top;
}

Button* HitTestButton(Vec2 point) {
    // A press on a button's label or icon belongs to the button.
    for (const Object* o = HitTestTop(point); o != nullptr; o = o->parent()) {
        // The nearest enabled button decides: if it cannot be pressed the answer is null, and no
        // button further out is tried.
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return b->IsInteractable() ? b : nullptr;
    }
    return nullptr;
}

std::string WhyNotPressable(const Object& object) {
    auto quoted = [](const Object& o) { return "'" + o.Path() + "'"; };
    // The checks run in a fixed order and the first obstacle found is the one reported, so the
    // object's own state and its groups come before scrolling and covering.
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (!o->activeSelf()) return o == &object ? "inactive" : "inactive (" + quoted(*o) + " is inactive)";
    }
    const auto* button = object.GetComponent<Button>();
    if (button == nullptr) return "not a button";
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        const auto* g = o->GetComponent<FadeGroup>();
        if (g == nullptr || !g->enabled()) continue;
        // Needs its own check, because the hit test does not look at alpha.
        if (g->alpha <= 0) return "hidden (alpha 0 at " + quoted(*o) + ")";
        if (!g->interactable) return "not interactable (fade group at " + quoted(*o) + ")";
        if (!g->blocksRaycasts) return "hidden (" + quoted(*o) + " lets taps through)";
    }
    if (!button->enabled() || !button->interactable) return "not interactable";
    const Rect box = WorldRectOf(object);
    const Vec2 middle{box.x + box.w / 2, box.y + box.h / 2};
    // Asked before the hit test, which would otherwise report a scrolled-out row as covered by
    // something.
    for (const Object* o = object.parent(); o != nullptr; o = o->parent()) {
        const auto* scroll = o->GetComponent<ScrollView>();
        if (scroll != nullptr && scroll->viewport && !scroll->viewport->WorldRect().Contains(middle)) {
            return "out of sight (scrolled outside " + quoted(*o) + ")";
        }
    }
    if (!Rect{0, 0, kCanvasWidth, kCanvasHeight}.Contains(middle)) return "off the screen";
    const Object* top = HitTestTop(middle);
    for (const Object* o = top; o != nullptr; o = o->parent()) {
        if (const auto* b = o->GetComponent<Button>(); b && b->enabled()) {
            // The tap goes to the nearest enabled button above what was hit, so a label on this
            // button counts as the button, while another button inside it takes the tap away.
            if (b == button) return {};
            break;
        }
    }
    return top != nullptr ? "covered by " + quoted(*top) : "covered: nothing there takes the tap";
}

// ---- scroll view and list layout ------------------------------------------------------

void ScrollView::Awake() { Engine::Get().AddFrameHook(this, *this, FrameHook::kLaysOut); }
void ScrollView::OnDestroy() { Engine::Get().RemoveFrameHook(this); }

float ScrollView::scrollRange() const {
    if (!viewport || !content) return 0;
    // sizeDelta is the content's full height only because OnLayout puts both vertical anchors at
    // 0. Content of 3000 in a viewport of 1200 gives 1800; content that fits gives 0.
    const float range = content->sizeDelta->y - viewport->WorldRect().h;
    return range > 0 ? range : 0;
}

void ScrollView::ScrollBy(float units) {
    const float range = scrollRange();
    // Content that fits rests at the top, and the division below never sees a zero range.
    if (range <= 0) {
        verticalNormalizedPosition = 1;
        return;
    }
    // The position falls as the content rises: 180 units on a range of 1800 take off 0.1.
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition - units / range, 0.0f, 1.0f);
}

void ScrollView::OnLayout() {
    if (!isActiveAndEnabled() || !content) return;
    if (velocity != 0) {
        ScrollBy(velocity * Time::unscaledDeltaTime());
        // Leaves 5% of the speed after one second at any frame rate, since the powers of the
        // single frames multiply up to the same factor. The decay alone would never stop, hence
        // the cut below 5 units per second.
        velocity *= std::pow(0.05f, Time::unscaledDeltaTime());  // a little inertia
        if (std::fabs(velocity) < 5) velocity = 0;
    }
    // The field is public and can be set directly, so it is brought into range here as well.
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    // The content hangs from the viewport's top; scrolling lifts it.
    content->anchorMin = {0, 0};
    content->anchorMax = {1, 0};
    content->pivot = {0.5f, 0};
    // y points down, so a negative offset lifts the content: position 0.25 on a range of 1800
    // gives -1350.
    content->anchoredPosition = {0, -(1 - verticalNormalizedPosition) * scrollRange()};
}

void VerticalLayout::Awake() { Engine::Get().AddFrameHook(this, *this, FrameHook::kLaysOut); }
void VerticalLayout::OnDestroy() { Engine::Get().RemoveFrameHook(this); }
void VerticalLayout::OnLayout() {
    if (isActiveAndEnabled()) Apply();
}

void VerticalLayout::Apply() {
    float y = paddingTop;
    bool first = true;
    for (const auto& child : object().children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        // A child skipped here or above takes neither height nor spacing.
        if (rt == nullptr) continue;
        // Spacing goes between children only. Heights 100 and 50, spacing 10, padding 20 above and
        // below: the children start at 20 and 130, and the total is 200.
        if (!first) y += spacing;
        first = false;
        if (controlChildWidth) {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 0};
            rt->sizeDelta.SetX(-(paddingLeft + paddingRight));
            // This shift matches the paddings for a pivot at x 0.5, the default; the pivot's x is
            // not set here.
            rt->anchoredPosition.SetX((paddingLeft - paddingRight) / 2);
        } else {
            rt->anchorMin.SetY(0);
            rt->anchorMax.SetY(0);
        }
        // With the pivot on the top edge y is the child's top, and with both vertical anchors at 0
        // its sizeDelta is its height.
        rt->pivot.SetY(0);
        rt->anchoredPosition.SetY(y);
        y += rt->sizeDelta->y;
    }
    y += paddingBottom;
    if (fitHeight) {
        if (auto* own = object().GetComponent<RectTransform>()) own->sizeDelta.SetY(y);
    }
}

// ---- particles and audio --------------------------------------------------------------

void ParticleEffect::Play() {
    ++playCount_;
    // With reduced motion the moment still counts, but no sparks fly.
    if (DisplayOptions::reducedMotion()) return;
    // Scaled game time, so a burst stands still while the time scale is 0. Playing again starts it
    // over.
    startTime_ = Time::time();
    NoteDrawChange();
}

// startTime_ begins far in the past, so an effect that was never played reads as finished.
bool ParticleEffect::isPlaying() const { return Time::time() - startTime_ < duration; }

void AudioSource::Play() {
    // Set even when there is no engine, backend or audio to play it; it then stays true until Stop
    // or MarkFinished.
    playing_ = true;
    ++playCount_;
    if (auto* e = Engine::current(); e && e->backend() && e->backend()->audio()) e->backend()->audio()->Play(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    if (auto* e = Engine::current(); e && e->backend() && e->backend()->audio()) e->backend()->audio()->Stop(*this);
}

void AudioSource::SetMute(bool muted) {
    // Muting leaves playing_ and the play count alone.
    mute_ = muted;
    if (auto* e = Engine::current(); e && e->backend() && e->backend()->audio()) {
        e->backend()->audio()->SetMuted(*this, muted);
    }
}

void AudioSource::OnDestroy() {
    if (auto* e = Engine::current(); e && e->backend() && e->backend()->audio()) e->backend()->audio()->Forget(*this);
}

}  // namespace engine
