/*
 * Shares one job's batches among threads through an atomic counter, and tracks unfinished batches
 * so that a waiter knows when the last is done.
 */
#include "engine/jobs/JobState.hpp"

#include <algorithm>
#include <utility>

namespace engine::jobs {

// The division rounds up: 10 indices in batches of 4 make 3 batches, the last with 2.
JobState::JobState(std::size_t count, std::size_t batchSize, Body body)
    : count_(count),
      batchSize_(std::max<std::size_t>(batchSize, 1)),
      batchCount_((count + batchSize_ - 1) / batchSize_),
      body_(std::move(body)),
      unfinished_(batchCount_) {}

void JobState::RunBatches() {
    for (auto batch = nextBatch_.fetch_add(1); batch < batchCount_; batch = nextBatch_.fetch_add(1)) {
        RunBatch(batch);
    }
}

void JobState::RunBatch(std::size_t batch) {
    auto begin = batch * batchSize_;
    auto end = std::min(count_, begin + batchSize_);
    try {
        // A throw skips the rest of this batch only, and the batch still counts as finished.
        for (auto i = begin; i < end; ++i) body_(i);
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
    }
    FinishBatch();
}

void JobState::FinishBatch() {
    // Without the lock, the last decrement could fall between a waiter's check and its sleep and
    // the wake-up would be lost.
    std::lock_guard lock(mutex_);
    if (unfinished_.fetch_sub(1) == 1) done_.notify_all();
}

void JobState::WaitDone() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_.load() == 0; });
}

std::exception_ptr JobState::Error() {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace engine::jobs
