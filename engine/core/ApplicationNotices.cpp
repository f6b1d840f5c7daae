/*
 * Routes notices to listeners on the main thread. One raised there is delivered at once; one from
 * another thread is queued under a mutex until the frame loop collects it. The mutex guards the
 * queue and the thread id but not the listener lists, which is why subscribing belongs to the main
 * thread.
 */
#include "engine/core/ApplicationNotices.hpp"

#include "engine/core/GuardedCall.hpp"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Notice {
    bool lowMemory = false;
    std::string message;
    std::string stackTrace;
};

struct NoticeState {
    std::mutex mutex;
    std::vector<Notice> queued;
    std::thread::id mainThread;  // none until a player claims it: notices wait for it
    Event<const std::string&, const std::string&> unhandled;
    Event<> lowMemory;
};

NoticeState& State() {
    static NoticeState state;
    return state;
}

bool OnMainThread() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // A default id names no thread, so until a thread is claimed every notice is queued.
    return state.mainThread != std::thread::id() && state.mainThread == std::this_thread::get_id();
}

// A failing listener must not keep the others from hearing the notice.
void Deliver(const Notice& notice) {
    auto& state = State();
    if (notice.lowMemory) {
        GuardedCall("Low-memory listener", [&] { state.lowMemory.Invoke(); });
    } else {
        GuardedCall("Unhandled-exception listener", [&] { state.unhandled.Invoke(notice.message, notice.stackTrace); });
    }
}

void Raise(Notice notice) {
    // OnMainThread has released the lock by now. Listeners must run without it, since one that
    // raises a notice would lock the same non-recursive mutex again.
    if (OnMainThread()) return Deliver(notice);
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.queued.push_back(std::move(notice));
}

}  // namespace

Event<const std::string&, const std::string&>& ApplicationNotices::UnhandledException() { return State().unhandled; }
Event<>& ApplicationNotices::LowMemory() { return State().lowMemory; }

void ApplicationNotices::RaiseUnhandledException(std::string message, std::string stackTrace) {
    Raise(Notice{false, std::move(message), std::move(stackTrace)});
}

void ApplicationNotices::RaiseLowMemory() { Raise(Notice{true, {}, {}}); }

void ApplicationNotices::DeliverPending() {
    std::vector<Notice> pending;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        // Takes the whole queue in one short lock, so other threads can go on raising while
        // listeners run. What they add meanwhile waits for the next call.
        pending.swap(state.queued);
    }
    for (const Notice& notice : pending) Deliver(notice);
}

void ApplicationNotices::ClaimMainThread() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
}

// The claimed main thread stays as it is; a later player's claim replaces it.
void ApplicationNotices::Reset() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.queued.clear();
    }
    state.unhandled.Clear();
    state.lowMemory.Clear();
}

}  // namespace engine
