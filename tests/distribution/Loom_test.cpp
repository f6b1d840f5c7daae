#include "distribution/Loom.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace hub {
namespace {

// Tracks how many actions overlap. The first MAX_TASKS actions wait for one another, so the
// limit is reached for certain; a runner that let more through would show it in `peak`.
struct Overlap {
    std::atomic<int> current{0};
    std::atomic<int> peak{0};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};

    void Enter() {
        auto now = ++current;
        for (auto seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
        }
        ++started;
        while (started.load() < static_cast<int>(Loom::MAX_TASKS)) std::this_thread::yield();
    }
    void Leave() {
        --current;
        ++finished;
    }
};

void WaitForLoomIdle() {
    while (Loom::RunningCount() != 0) std::this_thread::yield();
}

TEST(Loom, RunsAtMostEightAtOnceAndThrowingActionsFreeTheirSlots) {
    Overlap overlap;
    constexpr int kActions = 40;
    for (int i = 0; i < kActions; ++i) {
        Loom::RunAsync([&overlap, i] {
            overlap.Enter();
            overlap.Leave();
            if (i % 2 == 0) throw std::runtime_error("ignored");
            if (i % 3 == 0) throw 42;  // not even an exception type
        });
    }
    WaitForLoomIdle();

    EXPECT_EQ(overlap.finished.load(), kActions);
    EXPECT_EQ(overlap.peak.load(), static_cast<int>(Loom::MAX_TASKS));
    EXPECT_EQ(Loom::RunningCount(), 0u);

    // The slots freed by failing actions are all usable again.
    Overlap second;
    for (std::size_t i = 0; i < Loom::MAX_TASKS; ++i) Loom::RunAsync([&second] {
            second.Enter();
            second.Leave();
        });
    WaitForLoomIdle();
    EXPECT_EQ(second.peak.load(), static_cast<int>(Loom::MAX_TASKS));
}

}  // namespace
}  // namespace hub
