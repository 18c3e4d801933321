// Events: lists of no-argument callbacks, called in the order added, with removal, and
// scoped connections that remove their callback when their owner goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class ScopedConnection;

class Event {
public:
    using Callback = std::function<void()>;
    using Handle = std::uint64_t;

    Event() = default;
    // A copy has the listeners but none of the scoped connections of the original.
    Event(const Event& other) : listeners_(other.listeners_), lastHandle_(other.lastHandle_) {}
    Event& operator=(const Event& other) {
        listeners_ = other.listeners_;
        lastHandle_ = other.lastHandle_;
        return *this;
    }

    // Returns a handle that removes this very callback again.
    Handle Add(Callback callback) {
        listeners_.push_back({++lastHandle_, std::move(callback)});
        return lastHandle_;
    }
    Event& operator+=(Callback callback) {
        Add(std::move(callback));
        return *this;
    }
    // Adds the callback for as long as the returned connection lives: keep it in the
    // listener (a component's field), and the callback goes with the listener. The event
    // may go first; the connection then has nothing left to remove.
    [[nodiscard]] ScopedConnection Connect(Callback callback);
    void Remove(Handle handle) {
        std::erase_if(listeners_, [handle](const Listener& l) { return l.handle == handle; });
    }
    void Clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }

    // Calls every listener present when the call starts; a listener may add or remove
    // listeners (a removed one that has not run yet is skipped).
    void Invoke() const {
        const auto snapshot = listeners_;
        for (const auto& listener : snapshot) {
            if (IsListening(listener.handle)) listener.callback();
        }
    }

private:
    struct Listener {
        Handle handle;
        Callback callback;
    };
    bool IsListening(Handle handle) const {
        for (const auto& l : listeners_) {
            if (l.handle == handle) return true;
        }
        return false;
    }
    std::vector<Listener> listeners_;
    Handle lastHandle_ = 0;
    // Watched by the scoped connections; made by the first Connect, so that the many events
    // that never get one (every button's) cost nothing more.
    std::shared_ptr<Event*> self_;
};

// Removes its callback from its event when destroyed or disconnected; moves, never copies.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept
        : event_(std::move(other.event_)), handle_(std::exchange(other.handle_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            event_ = std::move(other.event_);
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (auto event = event_.lock()) (*event)->Remove(handle_);
        event_.reset();
        handle_ = 0;
    }
    // The callback is still on a living event.
    bool connected() const { return !event_.expired(); }

private:
    friend class Event;
    ScopedConnection(std::weak_ptr<Event*> event, Event::Handle handle) : event_(std::move(event)), handle_(handle) {}
    std::weak_ptr<Event*> event_;
    Event::Handle handle_ = 0;
};

inline ScopedConnection Event::Connect(Callback callback) {
    if (!self_) self_ = std::make_shared<Event*>(this);
    return ScopedConnection(self_, Add(std::move(callback)));
}

}  // namespace engine
