// Components that must exist once: the first registers itself as `instance` and survives
// scene loads; a later duplicate destroys its own object at once.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

namespace engine {

template <class T>
class SingleInstance : public Component {
public:
    static inline T* instance = nullptr;

    ~SingleInstance() override {
        // T's part is already destroyed here, so compare the pointer taken while it lived
        // rather than downcasting `this`.
        if (self_ != nullptr && instance == self_) instance = nullptr;
    }

protected:
    // Call first in Awake. False: this is a duplicate, its object is already going and the
    // caller must return without doing anything else.
    bool ClaimInstance(bool surviveSceneLoads = true) {
        T* self = static_cast<T*>(this);
        if (instance != nullptr && instance != self) {
            object().Destroy();
            return false;
        }
        instance = self_ = self;
        if (surviveSceneLoads) object().DontDestroyOnLoad();
        return true;
    }

private:
    T* self_ = nullptr;
};

}  // namespace engine
