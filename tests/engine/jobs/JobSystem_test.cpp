/*
 * Checks that scheduled jobs run completely, finish when completed by the caller, and hand errors
 * back. Scheduling returns a handle, and completing or dropping that handle is the point where the
 * work is sure to be done. One fixture blocks every pool thread to prove that this does not depend
 * on a free worker.
 */
#include "engine/jobs/JobSystem.hpp"

#include "engine/jobs/ThreadPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine::jobs {
namespace {

TEST(JobSystem, ParallelForVisitsEveryIndexExactlyOnce) {
    ThreadPool pool(4);
    JobSystem jobs(pool);
    struct Case {
        std::size_t count, batch;
    };
    // Covers no items, a batch larger than the count, uneven division (1000 in sevens leaves a
    // last batch of 6), and a batch size of 0, which must still run everything.
    for (auto [count, batch] : {Case{0, 4}, Case{1, 1}, Case{10, 3}, Case{5, 100}, Case{1000, 7}, Case{1000, 0}}) {
        SCOPED_TRACE(std::to_string(count) + " in batches of " + std::to_string(batch));
        // One slot more than needed, so a call one past the end is counted and caught instead of
        // writing outside the array.
        auto hits = std::make_unique<std::atomic<int>[]>(count + 1);
        auto handle = jobs.ScheduleParallelFor(count, batch, [&hits](std::size_t i) { ++hits[i]; });
        handle.Complete();
        EXPECT_TRUE(handle.IsCompleted());
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i;
        EXPECT_EQ(hits[count].load(), 0);
    }
}

// Every pool thread held by other work: completing must still finish the job, on the caller.
class BusyPool : public ::testing::Test {
protected:
    BusyPool() {
        // One blocking task per thread; each sleeps until open is no longer false.
        for (std::size_t i = 0; i < pool.ThreadCount(); ++i) pool.Submit([this] { open.wait(false); });
    }
    ~BusyPool() override {
        // Set before notifying, because a woken waiter that still reads false goes back to sleep
        // and its thread would never be released.
        open = true;
        open.notify_all();
    }

    // Members are initialised in this order and before the constructor body, so jobs gets a
    // finished pool and open exists when the first task waits on it.
    ThreadPool pool{2};
    JobSystem jobs{pool};
    std::atomic<bool> open{false};
};

TEST_F(BusyPool, CompleteRunsTheJobWhenNoThreadIsFree) {
    std::vector<int> squares(500);
    auto handle = jobs.ScheduleParallelFor(squares.size(), 16, [&](std::size_t i) {
        squares[i] = static_cast<int>(i * i);
    });
    // Reliable only because both threads are held: nothing can have run the job before Complete
    // does so on this thread.
    EXPECT_FALSE(handle.IsCompleted());
    handle.Complete();
    for (std::size_t i = 0; i < squares.size(); ++i) ASSERT_EQ(squares[i], static_cast<int>(i * i));

    int single = 0;
    jobs.Schedule([&single] { single = 7; }).Complete();
    EXPECT_EQ(single, 7);
}

TEST_F(BusyPool, AHandleLeavingScopeCompletesItsJob) {
    int value = 0;
    {
        // The handle's destructor completes the job, so the reference to value cannot be used
        // after the variable is gone.
        auto handle = jobs.Schedule([&value] { value = 1; });
    }
    EXPECT_EQ(value, 1);

    auto first = jobs.Schedule([&value] { value = 2; });
    first = jobs.Schedule([] {});  // replacing a handle completes the old job
    EXPECT_EQ(value, 2);
}

TEST(JobSystem, CompleteRethrowsTheFirstErrorAfterEveryBatchRan) {
    ThreadPool pool(3);
    JobSystem jobs(pool);
    std::atomic<int> ran{0};
    auto handle = jobs.ScheduleParallelFor(100, 10, [&ran](std::size_t i) {
        if (i == 35) throw std::runtime_error("bad vertex");
        ++ran;
    });
    EXPECT_THROW(handle.Complete(), std::runtime_error);
    // Index 35 falls in the batch 30 to 39. Indices 30 to 34 are counted, 35 throws and 36 to 39
    // are not reached, so 5 are missing.
    EXPECT_EQ(ran.load(), 100 - 5);  // the failing batch stops at its failing index only
    EXPECT_NO_THROW(handle.Complete());  // reported once

    // An empty callable is refused when scheduling, not later on a worker.
    EXPECT_THROW(jobs.Schedule(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace engine::jobs
