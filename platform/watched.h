// A widget field the canvas draws from. It reads like the value it holds; setting it to a
// different value marks the widget's object as changed, so the renderer draws that subtree
// again and keeps what it drew of every other. Nothing can write it except through
// assignment, so no change slips past the mark.
#pragma once

#include <concepts>
#include <ostream>
#include <utility>

#include "platform/component.h"

namespace engine {

template <class T>
class Watched {
public:
    Watched(const Component* owner, T value = T{}) : value_(std::move(value)), owner_(owner) {}
    Watched(const Watched&) = delete;

    Watched& operator=(const Watched& other) { return *this = other.value_; }
    Watched& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            owner_->NoteDrawChange();
        }
        return *this;
    }
    Watched& operator=(T&& value) {
        if (!(value_ == value)) {
            value_ = std::move(value);
            owner_->NoteDrawChange();
        }
        return *this;
    }
    template <class U>
        requires requires(T t, U u) { t += u; }
    Watched& operator+=(const U& delta) {
        T next = value_;
        next += delta;
        return *this = std::move(next);
    }
    template <class U>
        requires requires(T t, U u) { t -= u; }
    Watched& operator-=(const U& delta) {
        T next = value_;
        next -= delta;
        return *this = std::move(next);
    }

    // One coordinate of a point or size.
    void SetX(float x)
        requires requires(T t) { t.x = x; }
    {
        T next = value_;
        next.x = x;
        *this = next;
    }
    void SetY(float y)
        requires requires(T t) { t.y = y; }
    {
        T next = value_;
        next.y = y;
        *this = next;
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

    template <class U>
        requires(!std::same_as<U, Watched>)
    friend bool operator==(const Watched& a, const U& b) {
        return a.value_ == b;
    }
    friend bool operator==(const Watched& a, const Watched& b) { return a.value_ == b.value_; }
    friend std::ostream& operator<<(std::ostream& out, const Watched& w)
        requires requires(std::ostream& o, const T& t) { o << t; }
    {
        return out << w.value_;
    }

private:
    T value_;
    const Component* owner_;
};

}  // namespace engine
