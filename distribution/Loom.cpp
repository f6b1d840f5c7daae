/*
 * Hands background actions to one WorkerRunner on the shared thread pool, limited by MAX_TASKS.
 */
#include "distribution/Loom.hpp"

#include "engine/jobs/ThreadPool.hpp"
#include "engine/jobs/WorkerRunner.hpp"

#include <utility>

namespace hub {

void Loom::RunAsync(std::function<void()> action) { Runner().Run(std::move(action)); }

std::size_t Loom::RunningCount() { return Runner().Running(); }

engine::jobs::WorkerRunner& Loom::Runner() {
    // Built on first use; C++ makes this initialisation thread-safe.
    static engine::jobs::WorkerRunner runner(MAX_TASKS, engine::jobs::ThreadPool::Shared());
    return runner;
}

}  // namespace hub
