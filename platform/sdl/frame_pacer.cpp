// Frame pacing against a drift-free deadline.
#include "platform/sdl/frame_pacer.h"

namespace engine {

double FramePacer::Next(double now, int targetFrameRate) {
    if (targetFrameRate <= 0) {
        deadline_ = -1;
        return 0;
    }
    const double period = 1.0 / targetFrameRate;
    if (deadline_ < 0 || targetFrameRate != rate_) {
        rate_ = targetFrameRate;
        deadline_ = now;
    }
    deadline_ += period;
    if (deadline_ < now - period) deadline_ = now;  // fell behind: no burst of catch-up frames
    return deadline_ > now ? deadline_ - now : 0;
}

}  // namespace engine
