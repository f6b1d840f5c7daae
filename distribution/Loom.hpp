#pragma once

#include <cstddef>
#include <functional>

namespace engine::jobs {
class WorkerRunner;
}

namespace hub {

// Runs background actions on the shared thread pool, at most MAX_TASKS at a time. A caller
// that finds them all taken waits a millisecond at a time until one frees. Errors an action
// throws are ignored.
class Loom {
public:
    static constexpr std::size_t MAX_TASKS = 8;

    static void RunAsync(std::function<void()> action);

    // How many actions are running or queued right now.
    static std::size_t RunningCount();

private:
    static engine::jobs::WorkerRunner& Runner();
};

}  // namespace hub
