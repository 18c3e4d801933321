// Frame pacing at a target rate for loops that cannot rely on the display's vertical sync.
#pragma once

namespace engine {

// Keeps a deadline that moves on by whole frame periods, so oversleeping by a little in one
// frame is made up in the next instead of adding up; after a stall of more than a frame it
// starts afresh from now rather than rushing frames to catch up.
class FramePacer {
public:
    // Called when a frame's work is done: the seconds to wait before the next frame starts.
    // A target of 0 or less means "as fast as possible" (always 0).
    double Next(double now, int targetFrameRate);

private:
    double deadline_ = -1;
    int rate_ = 0;
};

}  // namespace engine
