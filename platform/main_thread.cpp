// The main-thread queue: a mutex-guarded list swapped out whole at each drain.
#include "platform/main_thread.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        Queue& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.work);
    }
    // Run outside the lock: work may post more work, and posters never wait on game code.
    for (auto& work : batch) work();
}

std::size_t MainThreadQueue::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

void MainThreadQueue::Clear() {
    std::vector<std::function<void()>> dropped;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    dropped.swap(queue.work);
}

}  // namespace engine
