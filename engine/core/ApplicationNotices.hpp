#pragma once

#include "engine/core/Event.hpp"

#include <string>

namespace engine {

// Notices the runtime raises for the program: an unhandled exception (from any thread) and
// the device running low on memory. Listeners always hear them on the main thread: raised
// there, at once; raised on another thread, in the Messages phase of the next frame.
// Subscribe and unsubscribe on the main thread only.
class ApplicationNotices {
public:
    // (message, stack trace)
    static Event<const std::string&, const std::string&>& UnhandledException();
    static Event<>& LowMemory();

    // Safe from any thread.
    static void RaiseUnhandledException(std::string message, std::string stackTrace = {});
    static void RaiseLowMemory();

    // Main thread: hands queued notices to the listeners (the player calls it every frame).
    static void DeliverPending();
    // The thread that runs the frame loop; the player's constructor claims it.
    static void ClaimMainThread();
    // Drops what is still queued and every listener (the player's end).
    static void Reset();
};

}  // namespace engine
