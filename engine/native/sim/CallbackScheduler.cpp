/*
 * Counts down delayed callbacks and hands those that are due to the runtime. Schedule and
 * ScheduleAction both append to one list; Tick first takes the due entries out of it, then sends
 * each message and runs its follow-up.
 */
#include "engine/native/sim/CallbackScheduler.hpp"

#include "engine/core/Time.hpp"
#include "engine/native/Runtime.hpp"

#include <algorithm>

namespace engine::native::sim {

namespace {

// A frame delay counts Messages phases; zero still waits for the next one.
double Countdown(Delay delay) { return delay.unit == Delay::Unit::Frames ? std::max(1.0, delay.amount) : delay.amount; }

}  // namespace

void CallbackScheduler::Schedule(Delay delay, CallbackMessage message, std::function<void()> onSent, Group group) {
    const double left = Countdown(delay);
    pending_.push_back(Entry{delay.unit, left, std::move(message), std::move(onSent), group});
}

void CallbackScheduler::ScheduleAction(Delay delay, std::function<void()> action, Group group) {
    const double left = Countdown(delay);
    pending_.push_back(Entry{delay.unit, left, std::nullopt, std::move(action), group});
}

void CallbackScheduler::Cancel(Group group) {
    // Group 0 is the default for entries that belong to no group, so it can't be cancelled as one.
    if (group == 0) return;
    std::erase_if(pending_, [group](const Entry& p) { return p.group == group; });
}

void CallbackScheduler::Tick(const FrameClock& clock) {
    std::vector<Entry> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->left -= it->unit == Delay::Unit::Frames ? 1.0 : clock.unscaledDeltaTime;
        // The margin absorbs rounding: ten steps of 0.1 taken from 1.0 leave about 1.4e-16, which
        // has to count as due.
        if (it->left <= 1e-9) {
            // Moved out before anything runs, because a follow-up that schedules would otherwise
            // change the list under the iterator.
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Follow-ups may schedule more; those start counting on the next tick.
    for (auto& entry : due) {
        if (entry.message) runtime_.SendCallback(std::move(*entry.message));
        if (entry.onSent) entry.onSent();
    }
}

}  // namespace engine::native::sim
