#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::jobs {

// A fixed set of worker threads taking tasks from one queue, first in, first out.
// Destruction runs the tasks still queued, then joins the threads.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threadCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues a task. An exception escaping a task is swallowed so it cannot end the process;
    // callers that care wrap their own work. Once the pool is shutting down the task is refused:
    // Submit returns false and leaves `task` with the caller.
    bool Submit(std::function<void()>&& task);

    std::size_t ThreadCount() const { return threads_.size(); }

    // The process-wide pool: at least 8 threads, more on machines with more cores.
    static ThreadPool& Shared();

private:
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine::jobs
