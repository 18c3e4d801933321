// The headless backend: real time from the monotonic clock, no input, nothing drawn.
// Used by the game's --headless mode and by tools.
#pragma once

#include "platform/backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
public:
    double NowSeconds() override;
    void PollEvents(Engine& /*engine*/, InputFrame& /*input*/) override {}
    void Draw(const Object& /*sceneRoot*/, const Object& /*persistentRoot*/) override { ++framesDrawn; }
    int framesDrawn = 0;
};

}  // namespace engine
