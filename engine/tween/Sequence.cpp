#include "engine/tween/Sequence.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/TweenRunner.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Sequence::Sequence() : Tween(0.0, nullptr) { SetEase(Ease::Linear); }

void Sequence::Place(double start, Tween& tween) {
    if (&tween == this) {
        Log::Error("Sequence: a sequence cannot be put into itself");
        return;
    }
    auto owned = TweenRunner::Instance().Release(tween);
    if (!owned) {
        Log::Error("Sequence: the tween is not running (already ended, or in another sequence)");
        return;
    }
    // An endless child would make the length of the whole sequence infinite.
    if (!std::isfinite(owned->FullDuration())) {
        Log::Warning("Sequence: a tween that loops for ever runs once in a sequence");
        owned->SetLoops(1);
    }
    start = std::isfinite(start) ? std::max(0.0, start) : 0.0;
    lastStart_ = start;
    // A child of 3 seconds placed at 2 stretches a sequence of 4 to 5; one that ends within the
    // present length changes nothing.
    SetDuration(std::max(Duration(), start + owned->FullDuration()));
    entries_.push_back({start, std::move(owned)});
}

Sequence& Sequence::Append(Tween& tween) {
    Place(End(), tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(double atTime, Tween& tween) {
    Place(atTime, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) SetDuration(End() + seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallback(End(), std::move(callback)); }

Sequence& Sequence::InsertCallback(double atTime, Callback callback) {
    const double time = std::isfinite(atTime) ? std::max(0.0, atTime) : 0.0;
    SetDuration(std::max(Duration(), time));
    callbacks_.push_back({time, std::move(callback)});
    return *this;
}

void Sequence::Restart() {
    for (auto& entry : entries_) entry.tween->Rewind();
    // -1 lies before every callback time, so a callback at 0 runs again too.
    lastTime_ = -1.0;
}

void Sequence::Apply(float eased) {
    const double time = static_cast<double>(eased) * Duration();
    if (GetLoopType() == LoopType::Restart) {
        // Each loop begun since the last step (a step may land right on a loop's start, or
        // pass whole loops): the one before runs to its end, then it all plays again from
        // the start. Sent back without a new loop of its own: an outer sequence restarted.
        const int loop = CurrentLoop();
        int restarts = loop > lastLoop_ ? loop - lastLoop_ : 0;
        if (restarts == 0 && time < lastTime_) restarts = 1;
        for (; restarts > 0; --restarts) {
            MoveTo(Duration());
            Restart();
        }
        lastLoop_ = loop;
    }
    MoveTo(time);
}

void Sequence::MoveTo(double time) {
    // By index: a callback may append to this very sequence.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Tween* tween = entries_[i].tween.get();
        const double start = entries_[i].start;
        // A child that was already reached is still moved when time falls back before its start,
        // so it can show its start value.
        if (!tween || (time < start && lastTime_ < start)) continue;  // gone, or not reached yet
        if (tween->Goto(time - start) == Status::TargetGone) entries_[i].tween.reset();
    }
    RunCallbacks(lastTime_, time);
    lastTime_ = time;
}

void Sequence::RunCallbacks(double from, double to) {
    // Forward only: a callback runs when the time line reaches its time.
    for (std::size_t i = 0; i < callbacks_.size(); ++i) {
        const double at = callbacks_[i].time;
        if (at > from && at <= to && callbacks_[i].callback) {
            // A copy, since the callback may add to callbacks_ and so move the stored one while it
            // runs.
            const Callback callback = callbacks_[i].callback;
            GuardedCall("Sequence callback", callback);
        }
    }
}

}  // namespace engine
