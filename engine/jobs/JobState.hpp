#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>

namespace engine::jobs {

// The shared state of one scheduled job: an index range cut into batches that pool threads
// and the completing thread claim one at a time. Internal to the job system.
class JobState {
public:
    using Body = std::function<void(std::size_t index)>;

    JobState(std::size_t count, std::size_t batchSize, Body body);

    std::size_t BatchCount() const { return batchCount_; }

    // Claims and runs batches until none are left to claim.
    void RunBatches();

    bool IsDone() const { return unfinished_.load() == 0; }
    void WaitDone();

    // The first error any batch threw, once the job is done.
    std::exception_ptr Error();

private:
    void RunBatch(std::size_t batch);
    void FinishBatch();

    std::size_t count_;
    std::size_t batchSize_;
    std::size_t batchCount_;
    Body body_;
    std::atomic<std::size_t> nextBatch_{0};
    std::atomic<std::size_t> unfinished_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::exception_ptr error_;
};

}  // namespace engine::jobs
