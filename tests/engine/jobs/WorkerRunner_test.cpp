#include "engine/jobs/WorkerRunner.hpp"

#include "engine/jobs/ThreadPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine::jobs {
namespace {

// Counts overlapping actions and remembers the most seen at once.
struct Overlap {
    std::atomic<std::size_t> current{0};
    std::atomic<std::size_t> peak{0};
    std::atomic<std::size_t> ran{0};

    std::size_t Enter() {
        auto now = ++current;
        for (auto seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
        }
        return now;
    }
    void Leave() {
        --current;
        ++ran;
    }
};

TEST(WorkerRunner, CallerWaitsOnceTheLimitIsReached) {
    constexpr std::size_t kLimit = 8;
    ThreadPool pool(2 * kLimit);  // room for more than the limit, so only the runner can hold them back
    Overlap overlap;
    std::atomic<bool> open{false};
    auto release = [&open] {
        open = true;
        open.notify_all();
    };
    std::size_t waits = 0;
    std::size_t runningAtFirstWait = 0;
    // A caller only ever waits when the limit is taken. The first wait lets the held actions go
    // once all of them have really started on the pool.
    WorkerRunner* self = nullptr;
    WorkerRunner runner(kLimit, pool, [&] {
        if (waits++ == 0) {
            runningAtFirstWait = self->Running();
            while (overlap.current.load() < kLimit) std::this_thread::yield();
            release();
        }
        std::this_thread::yield();
    });
    self = &runner;

    for (int i = 0; i < 30; ++i) {
        runner.Run([&] {
            if (overlap.Enter() > kLimit) release();  // broken limit: fail, don't hang
            open.wait(false);
            overlap.Leave();
        });
    }
    runner.WaitIdle();

    EXPECT_GE(waits, 1u);
    EXPECT_EQ(runningAtFirstWait, kLimit);
    EXPECT_EQ(overlap.peak.load(), kLimit);
    EXPECT_EQ(overlap.ran.load(), 30u);
    EXPECT_EQ(runner.Running(), 0u);
}

TEST(WorkerRunner, ManyCallersShareTheLimitAndThrowingActionsFreeTheirSlots) {
    constexpr std::size_t kLimit = 5;
    ThreadPool pool(32);
    Overlap overlap;
    {
        WorkerRunner runner(kLimit, pool, [] { std::this_thread::yield(); });
        std::vector<std::thread> callers;
        for (int c = 0; c < 6; ++c) {
            callers.emplace_back([&runner, &overlap] {
                for (int i = 0; i < 200; ++i) {
                    runner.Run([&overlap, i] {
                        overlap.Enter();
                        for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
                        overlap.Leave();
                        if (i % 3 == 0) throw std::runtime_error("ignored");
                    });
                }
            });
        }
        for (auto& caller : callers) caller.join();
        runner.WaitIdle();
        EXPECT_EQ(runner.Running(), 0u);
    }  // destroying the runner waits for nothing more: it is idle
    EXPECT_EQ(overlap.ran.load(), 6u * 200u);
    EXPECT_LE(overlap.peak.load(), kLimit);
    EXPECT_GE(overlap.peak.load(), 2u);
}

TEST(ThreadPool, DestructionRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        ThreadPool pool(1);
        std::atomic<bool> open{false};
        pool.Submit([&open] { open.wait(false); });  // holds the only thread while the rest queue up
        for (int i = 0; i < 20; ++i) pool.Submit([&ran] { ++ran; });
        pool.Submit([] { throw std::runtime_error("a worker survives this"); });
        pool.Submit([&ran] { ++ran; });
        open = true;
        open.notify_all();
    }
    EXPECT_EQ(ran.load(), 21);
}

}  // namespace
}  // namespace engine::jobs
