// Weak references to objects and components: they read as empty once the target is destroyed.
#pragma once

#include <memory>

namespace engine {

// Owned by whatever can die; references watch it. Ending it empties every reference at once.
class Lifetime {
public:
    std::weak_ptr<const char> Watch() const { return token_; }
    void End() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

// A field that points at a widget or component the scene set. Never dangles: after the
// target is destroyed, get() returns nullptr.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) alive_ = target->lifetime().Watch();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const char> alive_;
};

}  // namespace engine
