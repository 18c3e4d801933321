// The focus: who can take it, the reading order, Tab and the arrows, list scrolling, the ring.
#include "platform/focus.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace engine {
namespace {

constexpr Color kRingDark{0.05f, 0.05f, 0.10f, 1};
constexpr Color kRingLight{1.0f, 0.84f, 0.10f, 1};
// Rows of the reading order: centres closer than this in height read as one line.
constexpr float kLineHeight = 24;
// Room kept between a button scrolled into view and the list's edge.
constexpr float kScrollMargin = 24;
// A button that took the place of the focused one lies this near to it.
constexpr float kNearby = 300;
constexpr int kFarWaitFrames = 30;

Vec2 Middle(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The widget a press at `point` would reach within one list, all of it counted as shown.
const Object* TopInList(const Object& list, Vec2 point) {
    const Object* top = nullptr;
    const Object* parent = list.parent();
    const Rect parentRect = parent ? WorldRectOf(*parent) : Rect{0, 0, kCanvasWidth, kCanvasHeight};
    HitTestWalk(list, parentRect, point, top, &list);
    return top;
}

const Button* OwningButton(const Object* o) {
    for (; o != nullptr; o = o->parent()) {
        if (const auto* b = o->GetComponent<Button>(); b && b->enabled()) return b;
    }
    return nullptr;
}

bool Within(const Object* o, const Object& ancestor) {
    for (; o != nullptr; o = o->parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

// The innermost scrolled list the button is in.
const ScrollView* ListOf(const Button& button) {
    for (const Object* o = button.object().parent(); o != nullptr; o = o->parent()) {
        if (const auto* s = o->GetComponent<ScrollView>(); s && s->isActiveAndEnabled() && s->viewport) return s;
    }
    return nullptr;
}

// A list is in reach at a point when a press there, or at the nearest point of its viewport,
// or in the middle of its viewport, lands in it (a bar may lie over its edge, a tutorial may
// leave only a hole free).
bool ListInReach(const ScrollView& list, Vec2 point) {
    const Rect v = list.viewport->WorldRect();
    const Vec2 nearest{std::clamp(point.x, v.x + 1, v.x + v.w - 1), std::clamp(point.y, v.y + 1, v.y + v.h - 1)};
    if (Within(HitTestTop(nearest), list.object())) return true;
    // Something small may lie over any one place: a few across the middle.
    for (const float f : {0.5f, 0.25f, 0.75f}) {
        if (Within(HitTestTop({v.x + v.w / 2, v.y + v.h * f}), list.object())) return true;
    }
    return false;
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

using OrderKey = std::tuple<long, float, long, float>;

OrderKey KeyOf(const Button& b) {
    const Rect own = WorldRectOf(b.object());
    const Vec2 m = Middle(own);
    if (const ScrollView* list = ListOf(b)) {
        const Rect block = list->viewport->WorldRect();
        const Vec2 bm = Middle(block);
        return {std::lround(bm.y / kLineHeight), block.x, std::lround((m.y - block.y) / kLineHeight), m.x};
    }
    return {std::lround(m.y / kLineHeight), m.x, 0, 0};
}

void FrameAt(Object& frame, const Rect& r, float t) {
    const Rect sides[4] = {{r.x, r.y, r.w, t}, {r.x, r.y + r.h - t, r.w, t}, {r.x, r.y + t, t, r.h - 2 * t},
                           {r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
    for (std::size_t i = 0; i < 4 && i < frame.childCount(); ++i) {
        frame.child(i)->GetComponent<RectTransform>()->PlaceTopLeft(sides[i].x, sides[i].y, sides[i].w, sides[i].h);
    }
}

Object* MakeFrame(Object* parent, const char* name, Color color) {
    Object* frame = Object::Create(name, parent);
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        Object* o = Object::Create(side, frame);
        o->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, 0, 0);
        auto* image = o->AddComponent<Image>();
        image->color = color;
        image->raycastTarget = false;
    }
    return frame;
}

// A button under another button of the same tree passing over it (the random bonus): it is
// still where the keys left it.
bool OnlyPassedOver(const Button& button) {
    if (!button.IsInteractable() || EffectiveAlpha(button.object()) < 0.05f) return false;
    const Rect r = WorldRectOf(button.object());
    const Vec2 m = Middle(r);
    const Button* over = OwningButton(HitTestTop(m));
    if (over == nullptr || over == &button) return false;
    // Popups are trees of their own; what passes over the tower is in the tower's.
    auto topOf = [](const Object* o) {
        while (o->parent() != nullptr && o->parent()->parent() != nullptr) o = o->parent();
        return o;
    };
    if (topOf(&over->object()) != topOf(&button.object())) return false;
    // A backdrop that closes what it is under covers the screen.
    const Rect o = WorldRectOf(over->object());
    return o.w < kCanvasWidth * 0.95f || o.h < kCanvasHeight * 0.95f;
}

}  // namespace

bool CanTakeFocus(const Button& button) {
    if (!button.IsInteractable() || !GroupsBlockRaycasts(button.object())) return false;
    if (EffectiveAlpha(button.object()) < 0.05f) return false;
    const Rect r = WorldRectOf(button.object());
    if (r.w <= 0 || r.h <= 0) return false;
    const Vec2 m = Middle(r);
    if (const ScrollView* list = ListOf(button)) {
        // Bars may overlap a list's edges; what counts is that the list is in reach and
        // nothing in it lies over the button.
        return ListInReach(*list, m) && OwningButton(TopInList(list->object(), m)) == &button;
    }
    return Rect{0, 0, kCanvasWidth, kCanvasHeight}.Contains(m) && OwningButton(HitTestTop(m)) == &button;
}

std::vector<Button*> FocusOrder() {
    Engine& engine = Engine::Get();
    std::vector<Button*> all;
    engine.sceneRoot().GetComponentsInChildren(all);
    engine.persistentRoot().GetComponentsInChildren(all);
    std::vector<std::pair<OrderKey, Button*>> keyed;
    for (Button* b : all) {
        if (CanTakeFocus(*b)) keyed.emplace_back(KeyOf(*b), b);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Button*> order;
    order.reserve(keyed.size());
    for (const auto& k : keyed) order.push_back(k.second);
    return order;
}

void FocusNavigator::Route(InputFrame& input) {
    if (input.pointerDown) ringShown_ = false;
    for (const Key key : input.keysDown) {
        switch (key) {
            case Key::Tab: case Key::BackTab: case Key::Up: case Key::Down: case Key::Left: case Key::Right:
                Move(key);
                break;
            case Key::Enter: case Key::Space:
                input.submit = true;
                if (Button* b = focused_.get(); b && engaged_) {
                    ringShown_ = true;
                    // Not while something passes over it: the key would land on that instead.
                    if (CanTakeFocus(*b)) b->Press();
                } else {
                    Move(Key::Tab);
                }
                break;
            case Key::PageUp: case Key::PageDown: case Key::Home: case Key::End:
                Scroll(key, 0);
                break;
            case Key::PreviousPage: case Key::NextPage:
                PressShortcut(key);
                break;
            default:
                break;
        }
    }
    if (input.scroll != 0) Scroll(Key::PageDown, input.scroll);
    if (engaged_) Keep();
}

void FocusNavigator::Move(Key key) {
    const bool first = !engaged_ || focused_.get() == nullptr;
    engaged_ = true;
    ringShown_ = true;
    if (first) {
        Keep();
        // The first key shows where the focus is; it does not move it yet.
        if (focused_.get() != nullptr) return;
    }
    if (key == Key::Tab || key == Key::BackTab) {
        Step(key == Key::Tab ? 1 : -1);
    } else {
        Spatial(key);
    }
}

void FocusNavigator::Step(int direction) {
    const std::vector<Button*> order = FocusOrder();
    if (order.empty()) return;
    Button* current = focused_.get();
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end()) {
        SetFocus(direction > 0 ? order.front() : order.back());
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t i = ((at - order.begin()) + direction + n) % n;
    SetFocus(order[static_cast<std::size_t>(i)]);
}

void FocusNavigator::Spatial(Key key) {
    Button* current = focused_.get();
    if (current == nullptr) return;
    const Rect from = WorldRectOf(current->object());
    const Vec2 fm = Middle(from);
    const ScrollView* list = ListOf(*current);
    const bool vertical = key == Key::Up || key == Key::Down;
    const float sign = (key == Key::Down || key == Key::Right) ? 1.0f : -1.0f;
    Button* best = nullptr;
    bool bestInList = false;
    float bestScore = 0;
    for (Button* b : FocusOrder()) {
        if (b == current) continue;
        const Rect r = WorldRectOf(b->object());
        const Vec2 m = Middle(r);
        const float along = (vertical ? m.y - fm.y : m.x - fm.x) * sign;
        if (along <= 1) continue;
        // Edge to edge along the way, and how far off the line it lies across it.
        const float gap = vertical ? std::max(0.0f, sign > 0 ? r.y - (from.y + from.h) : from.y - (r.y + r.h))
                                   : std::max(0.0f, sign > 0 ? r.x - (from.x + from.w) : from.x - (r.x + r.w));
        const float off = vertical ? std::max({0.0f, r.x - (from.x + from.w), from.x - (r.x + r.w)})
                                   : std::max({0.0f, r.y - (from.y + from.h), from.y - (r.y + r.h)});
        const float across = vertical ? std::fabs(m.x - fm.x) : std::fabs(m.y - fm.y);
        // What lines up with it comes first; the rest only when nothing does.
        const float score = (off > 0 ? 1e5f : 0.0f) + gap + 2 * off + 0.1f * across + 0.01f * along;
        // Up and down stay in a list while it has rows that way: the bars come after its ends.
        const bool inList = vertical && list != nullptr && ListOf(*b) == list;
        if (best == nullptr || (inList && !bestInList) || (inList == bestInList && score < bestScore)) {
            best = b;
            bestInList = inList;
            bestScore = score;
        }
    }
    if (best != nullptr) SetFocus(best);
}

ScrollView* FocusNavigator::ScrollTarget() const {
    if (Button* b = focused_.get()) {
        if (const ScrollView* list = ListOf(*b)) return const_cast<ScrollView*>(list);
    }
    std::vector<ScrollView*> lists;
    Engine::Get().sceneRoot().GetComponentsInChildren(lists);
    Engine::Get().persistentRoot().GetComponentsInChildren(lists);
    ScrollView* best = nullptr;
    float bestArea = 0;
    for (ScrollView* s : lists) {
        if (!s->isActiveAndEnabled() || !s->viewport || !s->content) continue;
        if (!ListInReach(*s, Middle(s->viewport->WorldRect()))) continue;
        const Rect v = s->viewport->WorldRect();
        if (v.w * v.h > bestArea) {
            best = s;
            bestArea = v.w * v.h;
        }
    }
    return best;
}

void FocusNavigator::Scroll(Key key, float units) {
    ScrollView* list = ScrollTarget();
    if (list == nullptr) return;
    const float page = list->viewport->WorldRect().h * 0.85f;
    list->velocity = 0;
    switch (key) {
        case Key::Home: list->verticalNormalizedPosition = 1; break;
        case Key::End: list->verticalNormalizedPosition = 0; break;
        case Key::PageUp: list->ScrollBy(-page); break;
        default: list->ScrollBy(units != 0 ? units : page); break;
    }
    // The focus follows into what the list now shows (placed after the layout, see PlaceRing).
    if (Button* b = focused_.get(); b && ListOf(*b) == list) refocusList_ = list;
}

void FocusNavigator::PressShortcut(Key key) {
    std::vector<Button*> all;
    Engine::Get().sceneRoot().GetComponentsInChildren(all);
    Engine::Get().persistentRoot().GetComponentsInChildren(all);
    for (Button* b : all) {
        if (b->shortcut == key && CanTakeFocus(*b)) {
            b->Press();
            return;
        }
    }
}

void FocusNavigator::SetFocus(Button* button) {
    focused_ = button;
    focusValid_ = button != nullptr;
    if (button == nullptr) return;
    std::erase_if(covered_, [button](const Covered& c) { return c.button.get() == button; });
    const ScrollView* list = ListOf(*button);
    if (list == nullptr) return;
    const Rect v = list->viewport->WorldRect();
    const Rect r = WorldRectOf(button->object());
    auto* scroll = const_cast<ScrollView*>(list);
    if (r.y + r.h > v.y + v.h - kScrollMargin) {
        scroll->ScrollBy(std::min(r.y + r.h - (v.y + v.h) + kScrollMargin, r.y - v.y - kScrollMargin));
    } else if (r.y < v.y + kScrollMargin) {
        scroll->ScrollBy(r.y - v.y - kScrollMargin);
    }
    scroll->velocity = 0;
}

void FocusNavigator::Suggest(Button* button) {
    suggested_ = button;
    if (engaged_ && button != nullptr && CanTakeFocus(*button)) {
        SetFocus(button);
        suggested_ = nullptr;
    }
}

void FocusNavigator::Keep() {
    if (Button* s = suggested_.get(); s && CanTakeFocus(*s)) {
        SetFocus(s);
        suggested_ = nullptr;
        return;
    }
    Button* current = focused_.get();
    if (current != nullptr && CanTakeFocus(*current)) {
        focusValid_ = true;
        return;
    }
    if (current != nullptr && OnlyPassedOver(*current)) {
        // Something small flying over it (the random bonus): the focus stays and waits.
        focusValid_ = false;
        return;
    }
    focusValid_ = false;
    const bool shown = current != nullptr && current->isActiveAndEnabled() && EffectiveAlpha(current->object()) >= 0.05f;
    const auto onStack = [this](const Button* b) {
        return std::any_of(covered_.begin(), covered_.end(), [b](const Covered& c) { return c.button.get() == b; });
    };
    // Still there and not turned off itself, only covered or held back with what is around it
    // (a bar while a popup is open): it gets the focus back when that ends.
    if (shown && current->interactable && !onStack(current)) {
        covered_.push_back({current, Middle(WorldRectOf(current->object()))});
    }
    for (auto it = covered_.rbegin(); it != covered_.rend(); ++it) {
        Button* b = it->button.get();
        if (b != nullptr && b != current && CanTakeFocus(*b)) {
            covered_.erase(std::next(it).base(), covered_.end());
            SetFocus(b);
            return;
        }
    }
    if (retryIn_ > 0) {
        --retryIn_;
        return;
    }
    const std::vector<Button*> order = FocusOrder();
    if (order.empty()) {
        retryIn_ = 4;  // nothing to take it while a popup fades in or out: look again shortly
        return;
    }
    Button* next = order.front();
    if (shown && !current->interactable) {
        // A button that stopped taking presses hands the focus to the one after it.
        const OrderKey key = KeyOf(*current);
        for (Button* b : order) {
            if (KeyOf(*b) > key) {
                next = b;
                break;
            }
        }
    } else if (!shown && (current != nullptr || lastAt_)) {
        // Gone from under the focus: the nearest to where it was takes it over, or, when what
        // the focus came from before a popup is gone too, the nearest to that.
        // Where it was last drawn: one on its way out has lost its rectangle already.
        Vec2 at = lastAt_ ? *lastAt_ : Middle(WorldRectOf(current->object()));
        while (!covered_.empty()) {
            const Button* b = covered_.back().button.get();
            if (b != nullptr && b->isActiveAndEnabled() && b->interactable && EffectiveAlpha(b->object()) >= 0.05f) break;
            at = covered_.back().at;
            covered_.pop_back();
        }
        // A row made anew lies in the list the old one was in.
        const ScrollView* list = current != nullptr ? ListOf(*current) : lastList_.get();
        float best = -1;
        for (Button* b : order) {
            const Vec2 m = Middle(WorldRectOf(b->object()));
            const float d = std::hypot(m.x - at.x, m.y - at.y) + (list != nullptr && ListOf(*b) != list ? 1e5f : 0.0f);
            if (best < 0 || d < best) {
                best = d;
                next = b;
            }
        }
        // What replaces it (a row made anew) may take a few frames to come: nothing near is
        // waited for a little before the focus goes far.
        if (std::fmod(best, 1e5f) > kNearby && farWaits_++ < kFarWaitFrames) return;
    }
    farWaits_ = 0;
    SetFocus(next);
}

void FocusNavigator::PlaceRing() {
    if (ScrollView* list = refocusList_.get()) {
        refocusList_ = nullptr;
        Button* current = focused_.get();
        const Rect v = list->viewport->WorldRect();
        if (current != nullptr && !Contains(v, WorldRectOf(current->object()))) {
            // The row nearest the middle of what the list shows now.
            Button* nearest = nullptr;
            float best = 0;
            for (Button* b : FocusOrder()) {
                if (ListOf(*b) != list) continue;
                const Rect r = WorldRectOf(b->object());
                if (!Contains(v, r)) continue;
                const float d = std::fabs(Middle(r).y - Middle(v).y) + 0.1f * std::fabs(Middle(r).x - Middle(v).x);
                if (nearest == nullptr || d < best) {
                    nearest = b;
                    best = d;
                }
            }
            if (nearest != nullptr) focused_ = nearest;
        }
    }
    Button* b = focused_.get();
    if (b != nullptr) {
        lastAt_ = Middle(WorldRectOf(b->object()));
        lastList_ = const_cast<ScrollView*>(ListOf(*b));
    }
    ShowRing(b ? WorldRectOf(b->object()) : Rect{}, ringShown());
}

void FocusNavigator::ShowRing(const Rect& around, bool shown) {
    Object* ring = ring_.get();
    if (!shown) {
        if (ring != nullptr && ring->activeSelf()) ring->SetActive(false);
        return;
    }
    Object& top = Engine::Get().persistentRoot();
    if (ring == nullptr) {
        ring = Object::Create("FocusRing", &top);
        ring->AddComponent<RectTransform>()->Stretch();
        MakeFrame(ring, "Dark", kRingDark);
        MakeFrame(ring, "Light", kRingLight);
        ring_ = ring;
    }
    if (!ring->activeSelf()) ring->SetActive(true);
    // Drawn over everything, whatever came to the top since.
    if (top.child(top.childCount() - 1) != ring) ring->SetAsLastSibling();
    const float g = kRingGap, w = kRingWidth;
    const Rect outer{around.x - g - w, around.y - g - w, around.w + 2 * (g + w), around.h + 2 * (g + w)};
    FrameAt(*ring->child(0), outer, w);
    // Light between two dark edges: it stands out on light and dark screens alike.
    const float edge = w / 4;
    FrameAt(*ring->child(1), {outer.x + edge, outer.y + edge, outer.w - 2 * edge, outer.h - 2 * edge}, w - 2 * edge);
}

}  // namespace engine
