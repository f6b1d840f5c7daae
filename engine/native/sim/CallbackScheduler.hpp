#pragma once

#include "engine/native/CallbackMessage.hpp"
#include "engine/native/sim/Delay.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
struct FrameClock;
}

namespace engine::native {
class Runtime;
}

namespace engine::native::sim {

// The device's pending answers. Each Tick (once per frame, before the runtime delivers its
// queue) counts the delays down and queues the messages that are due, in the order they
// were scheduled. A message may carry a follow-up that runs when it is sent.
class CallbackScheduler {
public:
    using Group = std::uint64_t;

    explicit CallbackScheduler(Runtime& runtime) : runtime_(runtime) {}

    Group NewGroup() { return nextGroup_++; }
    void Schedule(Delay delay, CallbackMessage message, std::function<void()> onSent = {}, Group group = 0);
    // Something the device does on its own when the delay is over (no message of its own).
    void ScheduleAction(Delay delay, std::function<void()> action, Group group = 0);
    // Forgets every pending message of the group.
    void Cancel(Group group);
    void Tick(const FrameClock& clock);
    std::size_t Pending() const { return pending_.size(); }

private:
    struct Entry {
        Delay::Unit unit;
        double left;
        std::optional<CallbackMessage> message;
        std::function<void()> onSent;
        Group group;
    };

    Runtime& runtime_;
    std::vector<Entry> pending_;
    Group nextGroup_ = 1;
};

}  // namespace engine::native::sim
