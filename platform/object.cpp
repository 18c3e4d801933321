// The scene tree: creation, activation, order of children, paths and components.
#include "platform/object.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"

namespace engine {

// Builds and reshapes the scene tree, in which a parent owns its children through unique pointers.
// Moves pair Detach with Adopt, which hand over ownership and carry the subtree's updater and
// drawer counts from the old ancestors to the new ones. Change counters shared by all objects let
// cached activity, update lists and drawings notice that they are stale. Components wake in Attach
// when the object is active, otherwise in AwakeComponents once SetActive or SetParent makes it so.
// Destroy only marks and queues the subtree.
Object* Object::Create(std::string name, Object* parent, int index) {
    Engine& engine = Engine::Get();
    if (parent == nullptr) parent = &engine.sceneRoot();
    auto object = std::unique_ptr<Object>(new Object(std::move(name)));
    Object* raw = object.get();
    parent->Adopt(std::move(object), index);
    return raw;
}

Object::~Object() {
    ++updateChanges_;
    lifetime_.End();
    // These lifetimes end before the first child or component destructor runs. The ancestors' tree
    // counts are not adjusted here; Detach does that for an object leaving a living parent.
    for (auto& c : components_) c->lifetime_.End();
    // Children first, then own components, so a component never outlives its object.
    children_.clear();
    components_.clear();
}

Object* Object::parent() const {
    // The two hidden tops of the trees are no one's parent as far as the game is concerned.
    if (parent_ != nullptr && parent_->parent_ == nullptr) return nullptr;
    return parent_;
}

std::string Object::Path() const {
    std::string path = name_;
    for (const Object* p = parent(); p != nullptr; p = p->parent()) path = p->name_ + "/" + path;
    return path;
}

bool Object::activeInHierarchy() const {
    // Asked every frame by many widgets of a tree that seldom changes shape.
    if (activeKnownAt_ != shapeChanges_) {
        // activeKnownAt_ starts at 0 and shapeChanges_ at 1, so the first call works the answer
        // out. The recursion refreshes the ancestors' caches too, unless this object is itself
        // inactive.
        activeKnown_ = active_ && (parent_ == nullptr || parent_->activeInHierarchy());
        activeKnownAt_ = shapeChanges_;
    }
    return activeKnown_;
}

void Object::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Has to come before activeInHierarchy below, which would otherwise return the answer cached
    // before the switch.
    ++shapeChanges_;
    ++updateChanges_;
    NoteDrawChange();
    if (active && activeInHierarchy()) AwakeComponents();
}

int Object::siblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Object::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    Object* p = parent_;
    // The index counts among the siblings left after Detach: in A, B, C, moving A to 1 gives B, A,
    // C.
    auto self = Detach();
    p->Adopt(std::move(self), index);
}

void Object::SetAsLastSibling() { SetSiblingIndex(-1); }

void Object::SetParent(Object* parent, int index) {
    if (parent == nullptr) parent = &Engine::Get().sceneRoot();
    // Putting an object under its own descendant would cut a ring of owners off from the tree.
    // With asserts compiled out, nothing changes.
    for (const Object* p = parent; p != nullptr; p = p->parent_) {
        assert(p != this && "An object cannot become its own descendant");
        if (p == this) return;
    }
    auto self = Detach();
    parent->Adopt(std::move(self), index);
    if (activeInHierarchy()) AwakeComponents();
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at != nullptr) {
        // For "Top/Cash" the step is "Top" and "Cash" remains; the last step leaves an empty path,
        // which ends the loop. Among children of the same name, the first not awaiting destruction
        // wins.
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == step && !child->destroyPending_) {
                next = child.get();
                break;
            }
        }
        at = next;
    }
    return const_cast<Object*>(at);
}

void Object::Destroy() {
    if (destroyPending_) return;
    NoteDrawChange();
    destroyPending_ = true;
    for (auto& c : components_) c->destroyPending_ = true;
    for (auto& child : children_) child->Destroy();
    if (auto* e = Engine::current()) e->QueueDestroy(this);
}

void Object::DontDestroyOnLoad() {
    Engine& engine = Engine::Get();
    Object* top = this;
    while (top->parent() != nullptr) top = top->parent();
    if (top->parent_ == &engine.persistentRoot()) return;
    auto self = top->Detach();
    engine.persistentRoot().Adopt(std::move(self), -1);
}

void Object::Attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component* raw = component.get();
    NoteDrawChange();
    if (raw->updates_) {
        ++updateChanges_;
        ++updaters_;
        CountTreeUpdaters(1);
    }
    if (raw->draws_) CountTreeDrawers(1);
    components_.push_back(std::move(component));
    if (activeInHierarchy() && !destroyPending_) {
        // Set before Awake runs, so an Awake that switches the object off and on does not wake the
        // component twice. The component is already listed and counted, and raw stays valid if
        // Awake adds others.
        raw->awoken_ = true;
        raw->Awake();
        if (auto* e = Engine::current(); e && !raw->destroyPending_) e->QueueStart(raw);
    }
}

void Object::AwakeComponents() {
    // Components added while inactive wake when the object first becomes active.
    // Components that woke earlier but were hidden before their first frame get their Start
    // queued again now.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Looked up by index because an Awake may add components or children, and a growing vector
        // would invalidate iterators.
        Component* c = components_[i].get();
        if (c->destroyPending_) continue;
        if (c->awoken_) {
            if (!c->started_) {
                if (auto* e = Engine::current()) e->QueueStart(c);
            }
            continue;
        }
        c->awoken_ = true;
        c->Awake();
        if (auto* e = Engine::current(); e && !c->destroyPending_) e->QueueStart(c);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->active_) children_[i]->AwakeComponents();
    }
}

std::unique_ptr<Object> Object::Detach() {
    assert(parent_ != nullptr);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<Object> self = std::move(*it);
    siblings.erase(it);
    ++shapeChanges_;
    ++updateChanges_;
    parent_->NoteDrawChange();
    // The count is unsigned, so it is widened before the sign is turned: 3 updaters become -3.
    // parent_ must still point at the old parent here.
    if (treeUpdaters_ != 0) parent_->CountTreeUpdaters(-static_cast<std::int64_t>(treeUpdaters_));
    if (treeDrawers_ != 0) parent_->CountTreeDrawers(-static_cast<std::int64_t>(treeDrawers_));
    parent_ = nullptr;
    return self;
}

void Object::CountTreeUpdaters(std::int64_t delta) {
    for (Object* o = this; o != nullptr; o = o->parent_) {
        o->treeUpdaters_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(o->treeUpdaters_) + delta);
    }
}

void Object::CountTreeDrawers(std::int64_t delta) {
    for (Object* o = this; o != nullptr; o = o->parent_) {
        o->treeDrawers_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(o->treeDrawers_) + delta);
    }
}

void Object::NoteDrawChange() {
    // Every object above one marked with the current count is marked with it too, so the
    // climb stops at the first that already is.
    const std::uint64_t now = drawChanges_;
    // If BeginDrawWalk returns 7, it moves the count to 8, so a later change is stamped 8 and
    // counts as newer than that drawing.
    for (Object* o = this; o != nullptr && o->drawChangedAt_ != now; o = o->parent_) o->drawChangedAt_ = now;
}

void Object::Adopt(std::unique_ptr<Object> child, int index) {
    child->parent_ = this;
    ++shapeChanges_;
    ++updateChanges_;
    NoteDrawChange();
    if (child->treeUpdaters_ != 0) CountTreeUpdaters(child->treeUpdaters_);
    if (child->treeDrawers_ != 0) CountTreeDrawers(child->treeDrawers_);
    // A negative index or one past the last child appends: with three children, -1 and 3 both go
    // last, while 1 goes before the second.
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin() + index, std::move(child));
    }
}

}  // namespace engine
