// The headless backend.
#include "platform/headless/headless_backend.h"

#include <chrono>

namespace engine {

// Gives the monotonic clock's reading in seconds; only differences between two readings mean
// anything.
double HeadlessBackend::NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
