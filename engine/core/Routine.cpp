/*
 * Runs coroutines as tasks that are resumed from three points of the frame. Awaiting a wait only
 * writes a request into the coroutine's promise; the scheduler reads that request later to decide
 * whether the task is due. Start runs a routine at once up to its first wait, and the Run calls
 * then resume it phase by phase. Awaiting another routine pushes it on the task's stack, so that
 * only the innermost one waits. Stopping marks a task, and Collect erases marked tasks once no
 * phase or resume is in progress.
 */
#include "engine/core/Routine.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <algorithm>
#include <exception>
#include <string>

namespace engine {

namespace {

// "Routine of Box (Mover)" while the owning behaviour lives.
std::string DescribeRoutine(std::uint64_t owner, std::string_view what) {
    // The owner is looked up by id because it may be gone by the time the failure is logged; then
    // the text is just `what`.
    if (const auto* component = dynamic_cast<const Component*>(ObjectRegistry::Find(owner))) {
        return DescribeCall(what, *component);
    }
    return std::string(what);
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A Routine is the only owner of its frame, so the frame it already holds must be
        // destroyed before the other one is taken over.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace {

void SetWait(Routine::CoHandle h, WaitRequest::Kind kind, double seconds = 0.0) {
    auto& wait = h.promise().wait;
    // Starting from an empty request drops any condition or object of an earlier wait.
    wait = WaitRequest{};
    wait.kind = kind;
    wait.seconds = seconds;
}

}  // namespace

void WaitNextFrame::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::NextFrame);
}

void WaitSeconds::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::Seconds, seconds_);
}

void WaitSecondsUnscaled::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::UnscaledSeconds, seconds_);
}

void WaitEndOfFrame::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::EndOfFrame);
}

void WaitFixedStep::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::FixedStep);
}

void WaitUntil::await_suspend(Routine::CoHandle h) noexcept {
    SetWait(h, WaitRequest::Kind::Condition);
    // Negated so that WaitUntil and WaitWhile share one kind: the stored function answers "keep
    // waiting?" in both cases.
    h.promise().wait.keepWaiting = [condition = std::move(condition_)] { return !condition(); };
}

void WaitWhile::await_suspend(Routine::CoHandle h) noexcept {
    SetWait(h, WaitRequest::Kind::Condition);
    h.promise().wait.keepWaiting = std::move(condition_);
}

void WaitFor::await_suspend(Routine::CoHandle h) const noexcept {
    SetWait(h, WaitRequest::Kind::Object);
    h.promise().wait.object = object_;
}

// One running routine: a stack of coroutines, the innermost (the one that waits) on top.
struct RoutineScheduler::Task {
    RoutineHandle handle = kNoRoutine;
    InstanceId owner = kNoInstance;
    std::vector<Routine::CoHandle> stack;
    // The frame and fixed step counts at the last suspension; IsDue compares them with the clock
    // to hold the task back until a later one.
    std::uint64_t suspendedFrame = 0;
    std::uint64_t suspendedFixedStep = 0;
    // On the scaled or the unscaled clock, depending on the kind of the current wait; meaningless
    // for other kinds.
    double resumeAt = 0.0;
    // True while Resume is executing this task. Its frames must not be destroyed then, since one
    // of them is on the call stack.
    bool running = false;
    bool stopped = false;

    ~Task() { DestroyFrames(); }

    void DestroyFrames() {
        // Innermost first: an outer frame may own resources the inner one points at.
        while (!stack.empty()) {
            stack.back().destroy();
            stack.pop_back();
        }
    }
    const WaitRequest& Wait() const { return stack.back().promise().wait; }
};

RoutineScheduler::RoutineScheduler() = default;
RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(InstanceId owner, Routine routine, const FrameClock& clock) {
    // Takes the frame out of the parameter, whose destructor would otherwise destroy it; from here
    // the task's stack owns it.
    auto co = routine.Release();
    if (!co) return kNoRoutine;
    auto task = std::make_unique<Task>();
    task->handle = nextHandle_++;
    task->owner = owner;
    task->stack.push_back(co);
    auto handle = task->handle;
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    // The raised depth keeps Collect from erasing the task while its first part runs, even if that
    // part stops it or starts and stops others.
    ++depth_;
    Resume(ref, clock);
    --depth_;
    Collect();
    // The routine may already have finished or failed here, in which case the handle is valid to
    // pass on but IsRunning reports false.
    return handle;
}

// Only marks the task, so callers can loop over tasks_ while stopping; they call Collect after the
// loop.
void RoutineScheduler::StopTask(Task& task) {
    if (task.stopped) return;
    task.stopped = true;
    hasStopped_ = true;
    // A routine that stops itself is still on the call stack; its frames go when it suspends.
    if (!task.running) task.DestroyFrames();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& task : tasks_) {
        if (task->handle == handle) StopTask(*task);
    }
    Collect();
}

void RoutineScheduler::StopAllOf(InstanceId owner) {
    for (auto& task : tasks_) {
        if (task->owner == owner) StopTask(*task);
    }
    Collect();
}

void RoutineScheduler::StopAll() {
    for (auto& task : tasks_) StopTask(*task);
    Collect();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [handle](const auto& task) { return task->handle == handle && !task->stopped; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& task) { return !task->stopped; }));
}

void RoutineScheduler::RunFixedStep(const FrameClock& clock) { RunPhase(Phase::FixedStep, clock); }
void RoutineScheduler::RunFrame(const FrameClock& clock) { RunPhase(Phase::Frame, clock); }
void RoutineScheduler::RunEndOfFrame(const FrameClock& clock) { RunPhase(Phase::EndOfFrame, clock); }

void RoutineScheduler::RunPhase(Phase phase, const FrameClock& clock) {
    ++depth_;
    // Routines started during this phase wait for the next one of their kind.
    const auto count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Resuming may start routines and so reallocate tasks_, but each Task is its own heap
        // allocation and nothing is erased at this depth, so the reference and the index stay
        // valid.
        Task& task = *tasks_[i];
        if (task.stopped || task.running) continue;
        bool due = false;
        // A condition or wait object is part of its routine: when it throws, that routine ends.
        std::string error;
        if (!CatchAll([&] { due = IsDue(task, phase, clock); }, error)) {
            LogFailedCall(DescribeRoutine(task.owner, "Routine's wait"), error);
            StopTask(task);
        }
        if (due) Resume(task, clock);
    }
    --depth_;
    Collect();
}

// The stack must not be empty, which holds for tasks that are neither stopped nor running. The
// Frame phase handles all kinds except the end-of-frame and fixed-step waits.
bool RoutineScheduler::IsDue(const Task& task, Phase phase, const FrameClock& clock) const {
    using Kind = WaitRequest::Kind;
    const auto& wait = task.Wait();
    switch (phase) {
        case Phase::FixedStep:
            return wait.kind == Kind::FixedStep && clock.fixedStepCount > task.suspendedFixedStep;
        case Phase::EndOfFrame:
            // No frame check here: a routine that starts this wait during the Frame phase resumes
            // in the same frame's end phase. One that waits again from that phase is not visited
            // twice, as RunPhase passes each task once.
            return wait.kind == Kind::EndOfFrame;
        case Phase::Frame:
            break;
    }
    // Even a wait of zero seconds or a condition that already holds lasts until a later frame.
    // Suspended in frame 10, the task is first considered in frame 11.
    if (clock.frameCount <= task.suspendedFrame) return false;
    switch (wait.kind) {
        case Kind::None:
        case Kind::NextFrame: return true;
        case Kind::Seconds: return clock.time >= task.resumeAt;
        case Kind::UnscaledSeconds: return clock.unscaledTime >= task.resumeAt;
        case Kind::Condition: return !wait.keepWaiting || !wait.keepWaiting();
        case Kind::Object: return !wait.object || !wait.object->KeepWaiting();
        case Kind::EndOfFrame:
        case Kind::FixedStep: return false;
    }
    return false;
}

// Runs the task until it waits, ends, fails or is stopped. Nested routines are entered and left
// inside the loop, so a parent whose child finishes without waiting goes on in the same call.
void RoutineScheduler::Resume(Task& task, const FrameClock& clock) {
    task.running = true;
    while (!task.stack.empty() && !task.stopped) {
        auto top = task.stack.back();
        // Cleared before resuming so that a request found afterwards was made by this run.
        top.promise().wait = WaitRequest{};
        top.resume();
        if (top.done()) {
            // An error ends the whole task: it is logged here and not rethrown into the awaiting
            // routine, so a parent cannot catch what its nested routine throws.
            if (auto error = top.promise().error) {
                std::string message;
                CatchAll([&] { std::rethrow_exception(error); }, message);
                LogFailedCall(DescribeRoutine(task.owner, "Routine"), message);
                task.stopped = true;
                hasStopped_ = true;
                break;
            }
            top.destroy();
            task.stack.pop_back();
            continue;  // the awaiting routine goes on at once
        }
        // The exchange clears the child link, or the same child would be pushed again the next
        // time the parent suspends. From now on the stack owns the child's frame.
        if (auto child = std::exchange(top.promise().child, {})) {
            task.stack.push_back(child);
            continue;  // a nested routine starts at once
        }
        // Suspended on a wait: note when, so that it is not resumed in the same frame.
        task.suspendedFrame = clock.frameCount;
        task.suspendedFixedStep = clock.fixedStepCount;
        const auto& wait = top.promise().wait;
        // Measured from the clock at suspension: at time 2.0 a wait of 0.5 gives 2.5, and the task
        // resumes on the first frame whose time is at least that.
        if (wait.kind == WaitRequest::Kind::Seconds) task.resumeAt = clock.time + wait.seconds;
        if (wait.kind == WaitRequest::Kind::UnscaledSeconds) task.resumeAt = clock.unscaledTime + wait.seconds;
        break;
    }
    task.running = false;
    if (task.stack.empty()) {
        task.stopped = true;
        hasStopped_ = true;
    }
    // Covers a routine that stopped itself: StopTask left its frames alone while it ran, and they
    // can go now that it is suspended.
    if (task.stopped) task.DestroyFrames();
}

void RoutineScheduler::Collect() {
    // At a greater depth an outer call still holds references or indexes into tasks_. hasStopped_
    // stays set, so the outermost call does the erasing.
    if (depth_ > 0 || !hasStopped_) return;
    hasStopped_ = false;
    std::erase_if(tasks_, [](const auto& task) { return task->stopped && !task->running; });
}

}  // namespace engine

