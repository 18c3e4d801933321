// The main-thread queue: work from other threads runs on the draining thread, in order.
#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(MainThreadQueueTest, WorkFromAnotherThreadRunsOnTheDrainingThreadInOrder) {
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> ran;  // touched only by the draining thread
    bool allOnMain = true;
    constexpr int kCount = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) {
            MainThreadQueue::Post([&, i] {
                ran.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainId;
            });
        }
        done = true;
    });
    // Frames go on while the worker posts; nothing is lost or run twice.
    while (!done) MainThreadQueue::Drain();
    worker.join();
    MainThreadQueue::Drain();

    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        MainThreadQueue::Post(again);
    };
    MainThreadQueue::Post(again);
    MainThreadQueue::Post({});  // an empty function is dropped, not called
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);

    MainThreadQueue::Drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);
    MainThreadQueue::Drain();
    EXPECT_EQ(runs, 2);

    MainThreadQueue::Clear();
    MainThreadQueue::Drain();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine
