// Wheel and drag scrolling.
#include "platform/sdl/scroll_input.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/object.h"

namespace engine {
namespace {

// Widgets that catch a press, walked in draw order: the last one under the point is on top.
void TopWidgetWalk(const Object& o, const Rect& parentRect, Vec2 point, const Object*& top) {
    if (!o.activeSelf() || o.destroyPending()) return;
    if (const auto* g = o.GetComponent<FadeGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    const auto* rt = o.GetComponent<RectTransform>();
    const Rect rect = rt ? rt->RectIn(parentRect) : parentRect;
    const auto* image = o.GetComponent<Image>();
    const auto* button = o.GetComponent<Button>();
    const auto* scroll = o.GetComponent<ScrollView>();
    const bool catches = (image && image->enabled() && image->raycastTarget) || (button && button->enabled()) ||
                         (scroll && scroll->enabled());
    if (catches && rect.Contains(point)) top = &o;
    // What is scrolled out of the viewport catches nothing.
    if (scroll && scroll->viewport && !scroll->viewport->WorldRect().Contains(point)) return;
    for (const auto& child : o.children()) TopWidgetWalk(*child, rect, point, top);
}

}  // namespace

ScrollView* ScrollViewAt(Vec2 point) {
    Engine& engine = Engine::Get();
    const Object* top = nullptr;
    const Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
    for (const Object* root : {&engine.sceneRoot(), &engine.persistentRoot()}) {
        for (const auto& child : root->children()) TopWidgetWalk(*child, canvas, point, top);
    }
    for (const Object* o = top; o != nullptr; o = o->parent()) {
        if (auto* scroll = o->GetComponent<ScrollView>(); scroll && scroll->isActiveAndEnabled()) {
            if (scroll->viewport && scroll->viewport->WorldRect().Contains(point)) return scroll;
        }
    }
    return nullptr;
}

void ScrollRouter::Route(InputFrame& input, float frameSeconds) {
    if (input.wheel != 0) {
        if (ScrollView* view = ScrollViewAt(input.pointer)) {
            // Glides the notch's distance: the view's inertia covers about a third of the
            // speed it is given each second.
            view->velocity += input.wheel * 3.0f;
        }
    }
    if (input.pointerDown) {
        target_ = ScrollViewAt(input.pointer);
        downAt_ = input.pointer;
        travel_ = 0;
        flickSpeed_ = 0;
        dragging_ = false;
        if (ScrollView* view = target_.get()) view->velocity = 0;  // a touch stops a glide
    }
    ScrollView* view = target_.get();
    if (view != nullptr && (input.pointerHeld || input.pointerUp)) {
        travel_ += std::fabs(input.drag.x) + std::fabs(input.drag.y);
        if (!dragging_ && travel_ >= kDragThreshold) {
            dragging_ = true;
            if (Button* pressed = HitTestButton(downAt_)) pressed->pressedLook = false;
        }
        if (dragging_) {
            view->ScrollBy(-input.drag.y);
            view->velocity = 0;
            if (frameSeconds > 0) {
                const float speed = -input.drag.y / frameSeconds;
                flickSpeed_ = flickSpeed_ * 0.5f + speed * 0.5f;
            }
        }
    }
    if (input.pointerUp) {
        if (dragging_) {
            if (view != nullptr) view->velocity = flickSpeed_;
            input.pointer = Vec2{-1e6f, -1e6f};  // a drag's release presses nothing
        }
        target_ = nullptr;
        dragging_ = false;
    }
}

}  // namespace engine
