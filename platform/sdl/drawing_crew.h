// Threads kept for the frames that make many pictures at once: started with the renderer,
// waiting between batches, so a batch costs no thread start.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class DrawingCrew {
public:
    explicit DrawingCrew(std::size_t threads);
    ~DrawingCrew();
    DrawingCrew(const DrawingCrew&) = delete;
    DrawingCrew& operator=(const DrawingCrew&) = delete;

    std::size_t size() const { return threads_.size(); }
    // Runs every job, each on a thread of its own (the crew's, and the caller's for the last
    // one), and returns when all have returned. More jobs than threads wait their turn.
    void Run(const std::vector<std::function<void()>>& jobs);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::vector<std::function<void()>>* jobs_ = nullptr;
    std::size_t next_ = 0;     // the next job to take, of jobs_->size() - 1 (the caller has the last)
    std::size_t running_ = 0;  // taken and not yet returned
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
