#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace engine::jobs {

class ThreadPool;

// Runs actions on a thread pool with at most a fixed number in flight. A caller that finds
// the limit reached waits (by default 1 ms at a time) and looks again until a slot frees.
// The count of running actions only ever changes by atomic operations; errors an action
// throws are ignored and still free its slot.
class WorkerRunner {
public:
    using WaitStep = std::function<void()>;

    // `waitStep` is what a blocked caller does before looking again; tests pass their own.
    WorkerRunner(std::size_t maxRunning, ThreadPool& pool, WaitStep waitStep = {});
    ~WorkerRunner();  // waits for the actions still running
    WorkerRunner(const WorkerRunner&) = delete;
    WorkerRunner& operator=(const WorkerRunner&) = delete;

    void Run(std::function<void()> action);

    std::size_t Running() const { return running_.load(); }
    std::size_t MaxRunning() const { return maxRunning_; }

    // Blocks until no action is running.
    void WaitIdle() const;

private:
    void AcquireSlot();
    void RunAndRelease(std::function<void()> action);
    void ReleaseSlot();

    std::size_t maxRunning_;
    ThreadPool& pool_;
    WaitStep waitStep_;
    std::atomic<std::size_t> running_{0};
    mutable std::mutex idleMutex_;  // only for waking WaitIdle; the count itself stays atomic
    mutable std::condition_variable idle_;
};

}  // namespace engine::jobs
