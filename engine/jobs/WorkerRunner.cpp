#include "engine/jobs/WorkerRunner.hpp"

#include "engine/jobs/ThreadPool.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace engine::jobs {

namespace {

void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

WorkerRunner::WorkerRunner(std::size_t maxRunning, ThreadPool& pool, WaitStep waitStep)
    : maxRunning_(std::max<std::size_t>(maxRunning, 1)),
      pool_(pool),
      waitStep_(waitStep ? std::move(waitStep) : WaitStep(SleepOneMillisecond)) {}

WorkerRunner::~WorkerRunner() { WaitIdle(); }

void WorkerRunner::Run(std::function<void()> action) {
    AcquireSlot();
    std::function<void()> task = [this, action = std::move(action)]() mutable {
        RunAndRelease(std::move(action));
    };
    // A pool that is shutting down refuses work; run it here rather than lose it.
    if (!pool_.Submit(std::move(task))) task();
}

void WorkerRunner::RunAndRelease(std::function<void()> action) {
    try {
        if (action) action();
    } catch (...) {
        // Errors of background actions are deliberately ignored.
    }
    action = nullptr;  // drop what the action holds before anyone may see the runner idle
    ReleaseSlot();
}

void WorkerRunner::AcquireSlot() {
    // Check and increment in one step, so two callers can never both take the last slot.
    auto current = running_.load();
    for (;;) {
        if (current < maxRunning_) {
            if (running_.compare_exchange_weak(current, current + 1)) return;
            continue;  // `current` was refreshed by the failed exchange
        }
        waitStep_();
        current = running_.load();
    }
}

void WorkerRunner::ReleaseSlot() {
    // Notify while holding the lock: a waiter that sees zero may destroy the runner at once.
    std::lock_guard lock(idleMutex_);
    running_.fetch_sub(1);
    idle_.notify_all();
}

void WorkerRunner::WaitIdle() const {
    std::unique_lock lock(idleMutex_);
    idle_.wait(lock, [this] { return running_.load() == 0; });
}

}  // namespace engine::jobs
