#pragma once

#include "engine/jobs/JobHandle.hpp"

#include <cstddef>
#include <functional>

namespace engine::jobs {

class ThreadPool;

// Schedules jobs on a thread pool. The caller keeps the handle and completes it, typically
// right away; the job may run on a pool thread or on the completing thread itself.
class JobSystem {
public:
    explicit JobSystem(ThreadPool& pool);

    // The job system on the process-wide pool.
    static JobSystem& Shared();

    // One job. Throws std::invalid_argument for an empty function.
    JobHandle Schedule(std::function<void()> job);

    // body(i) for every i in [0, count), in batches of `batchSize` indices (0 counts as 1).
    // Batches run in any order and in parallel; indices within a batch run in order.
    // Throws std::invalid_argument for an empty function.
    JobHandle ScheduleParallelFor(std::size_t count, std::size_t batchSize,
                                  std::function<void(std::size_t)> body);

private:
    ThreadPool& pool_;
};

}  // namespace engine::jobs
