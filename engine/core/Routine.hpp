#pragma once

#include "engine/core/Object.hpp"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Anything a routine can wait on that answers "keep waiting?" once per frame.
class WaitObject {
public:
    virtual ~WaitObject() = default;
    virtual bool KeepWaiting() = 0;
};

// What a suspended routine waits for.
struct WaitRequest {
    enum class Kind { None, NextFrame, Seconds, UnscaledSeconds, EndOfFrame, FixedStep, Condition, Object };
    Kind kind = Kind::None;
    double seconds = 0.0;
    std::function<bool()> keepWaiting;  // Kind::Condition
    WaitObject* object = nullptr;       // Kind::Object
};

// A C++20 coroutine run by the frame loop and owned by a behaviour.
// Inside one, `co_await` a wait below, a WaitObject, or another Routine (which then
// runs to its end inside this one).
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitRequest wait;
        CoHandle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    explicit Routine(CoHandle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    CoHandle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from another routine runs it to its end first.
    class NestedAwaiter {
    public:
        explicit NestedAwaiter(CoHandle child) : child_(child) {}
        bool await_ready() const noexcept { return !child_; }
        void await_suspend(CoHandle parent) noexcept { parent.promise().child = child_; }
        void await_resume() const noexcept {}

    private:
        CoHandle child_;
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter(Release()); }

private:
    CoHandle handle_;
};

// The waits. Each has a user-declared constructor (g++ 12 miscompiles some aggregate awaitables).
class WaitBase {
public:
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

class WaitNextFrame : public WaitBase {
public:
    WaitNextFrame() = default;
    void await_suspend(Routine::CoHandle h) const noexcept;
};

class WaitSeconds : public WaitBase {
public:
    explicit WaitSeconds(double seconds) : seconds_(seconds) {}
    void await_suspend(Routine::CoHandle h) const noexcept;

private:
    double seconds_;
};

class WaitSecondsUnscaled : public WaitBase {
public:
    explicit WaitSecondsUnscaled(double seconds) : seconds_(seconds) {}
    void await_suspend(Routine::CoHandle h) const noexcept;

private:
    double seconds_;
};

class WaitEndOfFrame : public WaitBase {
public:
    WaitEndOfFrame() = default;
    void await_suspend(Routine::CoHandle h) const noexcept;
};

class WaitFixedStep : public WaitBase {
public:
    WaitFixedStep() = default;
    void await_suspend(Routine::CoHandle h) const noexcept;
};

// Resumes on the first frame (after this one) on which the condition holds.
// A condition that captures owning objects (a shared_ptr, a string) must be awaited as a named
// local, not as a temporary: g++ 12 destroys some co_await temporaries twice.
class WaitUntil : public WaitBase {
public:
    explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
    void await_suspend(Routine::CoHandle h) noexcept;

private:
    std::function<bool()> condition_;
};

// Resumes on the first frame (after this one) on which the condition no longer holds.
class WaitWhile : public WaitBase {
public:
    explicit WaitWhile(std::function<bool()> condition) : condition_(std::move(condition)) {}
    void await_suspend(Routine::CoHandle h) noexcept;

private:
    std::function<bool()> condition_;
};

// Waits on a WaitObject, asked once per frame; the object must outlive the wait.
class WaitFor : public WaitBase {
public:
    explicit WaitFor(WaitObject& object) : object_(&object) {}
    void await_suspend(Routine::CoHandle h) const noexcept;

private:
    WaitObject* object_;
};

using RoutineHandle = std::uint64_t;
inline constexpr RoutineHandle kNoRoutine = 0;

struct FrameClock;

// Runs the routines of all behaviours in the frame loop's routine phases.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(InstanceId owner, Routine routine, const FrameClock& clock);
    void Stop(RoutineHandle handle);
    void StopAllOf(InstanceId owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    void RunFixedStep(const FrameClock& clock);
    void RunFrame(const FrameClock& clock);
    void RunEndOfFrame(const FrameClock& clock);

private:
    struct Task;
    enum class Phase { FixedStep, Frame, EndOfFrame };
    void RunPhase(Phase phase, const FrameClock& clock);
    bool IsDue(const Task& task, Phase phase, const FrameClock& clock) const;
    void Resume(Task& task, const FrameClock& clock);
    void StopTask(Task& task);
    void Collect();

    std::vector<std::unique_ptr<Task>> tasks_;
    RoutineHandle nextHandle_ = 1;
    int depth_ = 0;  // nested phase/resume calls; tasks are only erased at depth 0
    bool hasStopped_ = false;
};

}  // namespace engine
