// Objects: the scene tree. An object has a name, an active flag, a parent, ordered children
// and components; parents own children, objects own components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {

class Object {
public:
    // A new object under `parent` (at `index` among its children, -1 = last), or at the top
    // of the current scene when parent is null.
    static Object* Create(std::string name, Object* parent = nullptr, int index = -1);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "Canvas/Panel/Button" from the top of the scene.
    std::string Path() const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Object* parent() const;
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return children_[i].get(); }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Moves this object (and ownership of it) under another parent; null = scene top.
    void SetParent(Object* parent, int index = -1);

    // A child path relative to this object: "Top/Cash". Null when a step is missing.
    Object* Find(std::string_view path) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = component.get();
        static_cast<Component*>(raw)->typeId_ = component_detail::TypeIdOf<T>();
        // The frame skips components whose class has no Update of its own (most widgets).
        static_cast<Component*>(raw)->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        // The drawing walk skips branches with nothing of a drawing class in them.
        static_cast<Component*>(raw)->draws_ = T::kDrawsOnCanvas;
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyPending_) continue;
            if (T* t = Component::As<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* own = GetComponent<T>(); own && (includeInactive || activeInHierarchy())) return own;
        for (const auto& child : children_) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeSelf()) return;
        for (const auto& c : components_) {
            if (c->destroyPending_) continue;
            if (T* t = Component::As<T>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks the object (and its subtree) for destruction at the end of the frame.
    void Destroy();
    bool destroyPending() const { return destroyPending_; }
    // Components of a drawing class on this object and everything under it (enabled or not).
    std::uint32_t treeDrawers() const { return treeDrawers_; }
    // Keeps the object when another scene loads (moves it to the top of the persistent tree).
    void DontDestroyOnLoad();

    // Something drawn on this object changed (a widget's field, a component shown, hidden,
    // added or removed, a child added, moved or gone): marks it and every object above it.
    void NoteDrawChange();
    // The change count when something drawn here or below last changed; a renderer keeps
    // what it drew of a subtree whose mark is no later than the count it drew at.
    std::uint64_t drawChangedAt() const { return drawChangedAt_; }
    // Starts a drawing walk: the count it draws at. Changes made from now on count later.
    static std::uint64_t BeginDrawWalk() { return drawChanges_++; }

    // What a canvas renderer noted when it last drew the object, kept on the object so the
    // next frame finds it without a lookup. Only the renderer whose `walker` it is reads it.
    struct DrawMemo {
        std::uint64_t walker = 0;      // the renderer (and its epoch) that wrote it; 0 = none
        std::uint64_t drawnAt = 0;     // the change count the drawing saw
        std::uint64_t placedIn = 0;    // the walk that placed it in its parent's commands
        const Object* placedUnder = nullptr;  // that parent (null: the top of a tree)
        std::uint64_t contentIn = 0;   // the walk that last drew its subtree afresh
        std::uint32_t offset = 0;      // its first command, from its parent's first
        std::uint32_t count = 0;       // its commands, its subtree's included
        // What it was drawn within: its parent's rectangle, the look handed down and the clip.
        struct Within {
            float parentRect[4] = {};
            float alpha = 0, shade = 0, offsetY = 0;
            int clip[4] = {};
            bool clipped = false, interactable = false;
            friend bool operator==(const Within&, const Within&) = default;
        } within;
        bool steady = false;           // nothing in it draws differently by itself (a burst)
    };
    DrawMemo& drawMemo() const { return drawMemo_; }

    const Lifetime& lifetime() const { return lifetime_; }

private:
    friend class Engine;
    friend class Component;
    explicit Object(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    void AwakeComponents();
    std::unique_ptr<Object> Detach();
    void Adopt(std::unique_ptr<Object> child, int index);
    // Adds `delta` to the tree counts of this object and every object above it.
    void CountTreeUpdaters(std::int64_t delta);
    void CountTreeDrawers(std::int64_t delta);

    std::string name_;
    bool active_ = true;
    bool destroyPending_ = false;
    std::uint32_t updaters_ = 0;  // own components with an Update of their own
    std::uint32_t treeUpdaters_ = 0;  // the same, over this object and everything under it
    std::uint32_t treeDrawers_ = 0;   // components of a drawing class, here and under it
    // activeInHierarchy as last worked out, good while no object anywhere has been shown,
    // hidden or moved since (the tree's shape count has not changed).
    mutable std::uint64_t activeKnownAt_ = 0;
    mutable bool activeKnown_ = false;
    static inline std::uint64_t shapeChanges_ = 1;
    // Counts every change to which components update, and in what order: an object shown,
    // hidden, moved, made or gone, a component with an Update added or gone.
    static inline std::uint64_t updateChanges_ = 1;
    static inline std::uint64_t drawChanges_ = 1;
    std::uint64_t drawChangedAt_ = drawChanges_;
    mutable DrawMemo drawMemo_;
    Object* parent_ = nullptr;  // the tree keeps it alive
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

}  // namespace engine
