// What the player points with, so that texts can say "Tap" to a finger and "Click" to a mouse.
#pragma once

#include "platform/event.h"

namespace engine {

enum class PointerKind { Touch, Mouse };

// Touch until a backend says otherwise (the desktop window: a mouse, until a finger touches
// the screen). Main thread only.
PointerKind CurrentPointerKind();
// Raises PointerKindChanged when the kind is a new one.
void SetPointerKind(PointerKind kind);
Event& PointerKindChanged();

}  // namespace engine
