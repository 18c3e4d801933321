// Events: lists of no-argument callbacks, called in the order added, with removal.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Event {
public:
    using Callback = std::function<void()>;
    using Handle = std::uint64_t;

    // Returns a handle that removes this very callback again.
    Handle Add(Callback callback) {
        listeners_.push_back({++lastHandle_, std::move(callback)});
        return lastHandle_;
    }
    Event& operator+=(Callback callback) {
        Add(std::move(callback));
        return *this;
    }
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
};

}  // namespace engine
