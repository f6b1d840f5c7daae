#pragma once

#include <memory>

namespace engine::jobs {

class JobState;

// A scheduled job. Complete() waits for it, helping with its remaining batches on the calling
// thread, so completing never depends on free pool threads. A handle that goes out of scope
// completes its job first: jobs usually work on the caller's data.
class JobHandle {
public:
    JobHandle() = default;  // an empty handle is already complete
    explicit JobHandle(std::shared_ptr<JobState> state);
    ~JobHandle();
    JobHandle(JobHandle&& other) noexcept = default;
    JobHandle& operator=(JobHandle&& other) noexcept;
    JobHandle(const JobHandle&) = delete;
    JobHandle& operator=(const JobHandle&) = delete;

    // Waits until every batch has run; rethrows the first error a batch threw.
    void Complete();

    bool IsCompleted() const;

private:
    void CompleteQuietly() noexcept;

    std::shared_ptr<JobState> state_;
};

}  // namespace engine::jobs
