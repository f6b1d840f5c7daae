/*
 * Ties a job to its handle: Complete, the destructor and move assignment finish the job before
 * they drop its state.
 */
#include "engine/jobs/JobHandle.hpp"

#include "engine/jobs/JobState.hpp"

#include <utility>

namespace engine::jobs {

JobHandle::JobHandle(std::shared_ptr<JobState> state) : state_(std::move(state)) {}

JobHandle::~JobHandle() { CompleteQuietly(); }

JobHandle& JobHandle::operator=(JobHandle&& other) noexcept {
    if (this != &other) {
        CompleteQuietly();
        state_ = std::move(other.state_);
    }
    return *this;
}

void JobHandle::Complete() {
    if (!state_) return;
    // Emptying the handle first means that, even when an error is rethrown, a second Complete
    // returns at once.
    auto state = std::move(state_);
    state->RunBatches();
    // Other threads may still be inside batches they claimed.
    state->WaitDone();
    if (auto error = state->Error()) std::rethrow_exception(error);
}

bool JobHandle::IsCompleted() const { return !state_ || state_->IsDone(); }

void JobHandle::CompleteQuietly() noexcept {
    try {
        Complete();
    } catch (...) {
        // Nobody asked for the result; the error has nowhere to go.
    }
}

}  // namespace engine::jobs
