// Input of the current frame, read from the running engine.
#include "platform/input.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

const InputFrame& Input::frame() { return Engine::Get().input(); }

bool Input::GetKeyDown(Key key) {
    const auto& keys = frame().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Input::GetPointerDown() { return frame().pointerDown; }
bool Input::GetPointerUp() { return frame().pointerUp; }
Vec2 Input::pointerPosition() { return frame().pointer; }

}  // namespace engine
