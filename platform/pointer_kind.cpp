// The pointer the player used last.
#include "platform/pointer_kind.h"

namespace engine {
namespace {

PointerKind& Current() {
    static PointerKind kind = PointerKind::Touch;
    return kind;
}

}  // namespace

PointerKind CurrentPointerKind() { return Current(); }

void SetPointerKind(PointerKind kind) {
    if (Current() == kind) return;
    Current() = kind;
    PointerKindChanged().Invoke();
}

Event& PointerKindChanged() {
    static Event changed;
    return changed;
}

}  // namespace engine
