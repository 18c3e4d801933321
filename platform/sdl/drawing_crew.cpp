// The kept drawing threads.
#include "platform/sdl/drawing_crew.h"

namespace engine {

DrawingCrew::DrawingCrew(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

DrawingCrew::~DrawingCrew() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a thread between testing its wait condition and going to
        // sleep cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void DrawingCrew::Run(const std::vector<std::function<void()>>& jobs) {
    if (jobs.empty()) return;
    const std::size_t shared = jobs.size() - 1;
    if (shared > 0 && threads_.empty()) {
        for (std::size_t i = 0; i < shared; ++i) jobs[i]();
    } else if (shared > 0) {
        {
            std::lock_guard lock(mutex_);
            jobs_ = &jobs;
            next_ = 0;
        }
        wake_.notify_all();
    }
    jobs.back()();
    if (shared == 0 || threads_.empty()) return;
    std::unique_lock lock(mutex_);
    // Both tests are needed: next_ reaching shared only means the last shared job was taken, and
    // running_ tells whether it has returned. Until then the threads still read the caller's
    // vector through jobs_.
    done_.wait(lock, [&] { return next_ >= shared && running_ == 0; });
    jobs_ = nullptr;
}

void DrawingCrew::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With 4 jobs the threads take indices 0 to 2; at next_ 3 the test 3 + 1 < 4 fails,
        // leaving the last to Run's caller.
        wake_.wait(lock, [this] { return stopping_ || (jobs_ != nullptr && next_ + 1 < jobs_->size()); });
        if (stopping_) return;
        const std::function<void()>& job = (*jobs_)[next_++];
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
        // jobs_ is still set here, since running_ counted this job until the lock was retaken,
        // which kept Run waiting.
        if (next_ + 1 >= jobs_->size() && running_ == 0) done_.notify_all();
    }
}

}  // namespace engine
