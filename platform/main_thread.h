// Work handed to the main thread: other threads post, the engine runs the queue once a frame.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    // Queues work to run on the main thread at the next Drain(). Safe from any thread.
    static void Post(std::function<void()> work);
    // Runs, in posting order, the work queued before this call (main thread, once per frame).
    // Work posted while draining, by the work itself or another thread, waits for the next
    // Drain(), so a task that re-posts itself cannot stall a frame.
    static void Drain();
    // Work waiting for the next Drain().
    static std::size_t PendingCount();
    // Forgets queued work without running it (tests, shutdown).
    static void Clear();
};

}  // namespace engine
