/*
 * Runs tasks on a fixed set of threads sharing one locked queue. Submit adds a task and wakes one
 * worker; the destructor sets stopping_, wakes them all and joins.
 */
#include "engine/jobs/ThreadPool.hpp"

#include <algorithm>
#include <utility>

namespace engine::jobs {

ThreadPool::ThreadPool(std::size_t threadCount) {
    threadCount = std::max<std::size_t>(threadCount, 1);
    threads_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

bool ThreadPool::Submit(std::function<void()>&& task) {
    if (!task) return false;
    {
        // Checking stopping_ and queueing under one lock means an accepted task is in the queue
        // before shutdown starts, so it still runs.
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> task;
        {
            // The lock ends before the task runs, so others can take work and a task may itself
            // submit.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A worker thread must survive whatever a task throws.
        }
    }
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0 when unknown; the minimum of 8 covers that.
    static ThreadPool pool(std::max<std::size_t>(8, std::thread::hardware_concurrency()));
    return pool;
}

}  // namespace engine::jobs
