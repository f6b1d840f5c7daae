#include "engine/jobs/JobSystem.hpp"

#include "engine/jobs/JobState.hpp"
#include "engine/jobs/ThreadPool.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace engine::jobs {

JobSystem::JobSystem(ThreadPool& pool) : pool_(pool) {}

JobSystem& JobSystem::Shared() {
    static JobSystem system(ThreadPool::Shared());
    return system;
}

JobHandle JobSystem::Schedule(std::function<void()> job) {
    if (!job) throw std::invalid_argument("JobSystem.Schedule: the job is empty");
    return ScheduleParallelFor(1, 1, [job = std::move(job)](std::size_t) { job(); });
}

JobHandle JobSystem::ScheduleParallelFor(std::size_t count, std::size_t batchSize,
                                         std::function<void(std::size_t)> body) {
    if (!body) throw std::invalid_argument("JobSystem.ScheduleParallelFor: the body is empty");
    if (count == 0) return {};
    auto state = std::make_shared<JobState>(count, batchSize, std::move(body));
    // One helper per thread that could be busy with it; each helper claims batches until none are left.
    auto helpers = std::min(state->BatchCount(), pool_.ThreadCount());
    for (std::size_t i = 0; i < helpers; ++i) {
        // A refused helper costs nothing: Complete() runs whatever is left.
        pool_.Submit([state] { state->RunBatches(); });
    }
    return JobHandle(std::move(state));
}

}  // namespace engine::jobs
