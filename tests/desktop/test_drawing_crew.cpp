// The kept drawing threads: every job of a batch runs once, the batch's jobs run at the same
// time on threads of their own, and the next batch finds the same threads.
#include "platform/sdl/drawing_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace engine {
namespace {

TEST(DrawingCrew, RunsABatchsJobsTogetherOnThreadsKeptForTheNext) {
    DrawingCrew crew(4);
    std::mutex lock;
    std::set<std::thread::id> firstBatch;
    for (int batch = 0; batch < 30; ++batch) {
        for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{5}}) {
            std::atomic<std::size_t> started{0};
            std::set<std::thread::id> ids;
            std::vector<int> ran(count, 0);
            std::vector<std::function<void()>> jobs;
            for (std::size_t j = 0; j < count; ++j) {
                jobs.emplace_back([&, j] {
                    ++ran[j];
                    {
                        std::lock_guard guard(lock);
                        ids.insert(std::this_thread::get_id());
                    }
                    // Each waits for all the others: a job left to run after another one
                    // would wait here until the bound.
                    ++started;
                    for (int spin = 0; spin < 20'000 && started < count; ++spin) {
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    }
                });
            }
            crew.Run(jobs);
            EXPECT_EQ(started, count);
            for (std::size_t j = 0; j < count; ++j) EXPECT_EQ(ran[j], 1) << "job " << j;
            ASSERT_EQ(ids.size(), count) << "each job on a thread of its own";
            EXPECT_EQ(ids.count(std::this_thread::get_id()), 1u) << "the caller takes one";
            if (count == 5) {
                if (firstBatch.empty()) firstBatch = ids;
                EXPECT_EQ(ids, firstBatch) << "batch " << batch << ": the same threads again";
            }
        }
    }
    crew.Run({});  // nothing to do returns at once
}

TEST(DrawingCrew, MoreJobsThanThreadsAllRunAndACrewOfNoneRunsThemOnTheCaller) {
    for (const std::size_t threads : {std::size_t{0}, std::size_t{2}}) {
        DrawingCrew crew(threads);
        std::atomic<int> total{0};
        std::vector<std::function<void()>> jobs(9, [&] { ++total; });
        for (int batch = 0; batch < 50; ++batch) crew.Run(jobs);
        EXPECT_EQ(total, 9 * 50) << threads << " threads";
    }
}

}  // namespace
}  // namespace engine
