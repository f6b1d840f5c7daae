/*
 * Moves one value along a time line of delay and loops. Advance and Goto both end in Step, which
 * checks the target, reads the start value once, turns the time into a loop and a fraction, eases
 * and applies it, then runs the callbacks. Complete goes straight to the end value. The begun and
 * completed flags keep the start value from being read twice and the completion from running
 * twice; Rewind clears only the second.
 */
#include "engine/tween/Tween.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/tween/Easing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

Tween::TweenId NextTweenId() {
    static Tween::TweenId next = 1;
    return next++;
}

}  // namespace

Tween::Tween(double duration, const Object* target)
    : id_(NextTweenId()),
      targetId_(target ? target->GetInstanceId() : kNoInstance),
      duration_(std::isfinite(duration) ? std::max(0.0, duration) : 0.0) {}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    // Eased prefers a curve, so an old one must go or the named ease would have no effect.
    curve_ = nullptr;
    return *this;
}

Tween& Tween::SetEase(EaseCurve curve) {
    curve_ = std::move(curve);
    return *this;
}

float Tween::Eased(float fraction) const {
    if (!curve_) return Easing::Evaluate(ease_, fraction);
    const float eased = curve_(fraction);
    return std::isfinite(eased) ? eased : fraction;
}

Tween& Tween::SetDelay(double seconds) {
    delay_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == kForever ? kForever : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    onComplete_ = std::move(callback);
    return *this;
}

double Tween::FullDuration() const {
    if (loops_ == kForever) return std::numeric_limits<double>::infinity();
    return delay_ + duration_ * loops_;
}

bool Tween::Ends(double local) const {
    if (loops_ == kForever) return false;
    return local >= duration_ * loops_;
}

float Tween::FractionAt(double local, bool ended) const {
    // A yoyo with an even number of loops ends where it began.
    if (ended) return loopType_ == LoopType::Yoyo && loops_ % 2 == 0 ? 0.0f : 1.0f;
    // Only an endless tween gets here with no duration, since a finite one has already ended; the
    // division below needs this check.
    if (duration_ <= 0.0) return 1.0f;
    const double loop = std::floor(local / duration_);
    double fraction = (local - loop * duration_) / duration_;
    // With a duration of 2 and a local time of 2.5, loop is 1 and fraction 0.25; a yoyo runs loop
    // 1 backwards, giving 0.75.
    if (loopType_ == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1) fraction = 1.0 - fraction;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

Tween::Status Tween::Advance(double seconds, bool checkTarget) { return Step(position_ + seconds, checkTarget); }

Tween::Status Tween::Goto(double time) { return Step(time, true); }

Tween::Status Tween::Step(double time, bool checkTarget) {
    if (checkTarget && !TargetAlive()) return Status::TargetGone;
    position_ = time;
    if (time < delay_) {
        // Back before its start (a sequence running backwards): the start value again.
        if (begun_) Apply(Eased(0.0f));
        return Status::Running;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    const double local = time - delay_;
    const bool ended = Ends(local);
    // Set before Apply, because a sequence reads its current loop there to see how many restarts
    // it owes.
    loop_ = LoopAt(local, ended);
    Apply(Eased(FractionAt(local, ended)));
    RunCallback(onUpdate_, "Tween on-update");
    if (!ended) return Status::Running;
    // A sequence may step past the end repeatedly: the value is applied each time, but the
    // completion is not run again. The flag is set first so that a Complete call from the callback
    // returns at once.
    if (!completed_) {
        completed_ = true;
        RunCallback(onComplete_, "Tween on-complete");
    }
    return Status::Completed;
}

void Tween::Complete() {
    if (completed_ || !TargetAlive()) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    // For an ended tween the local time is ignored, so 0.0 merely fills the place.
    loop_ = LoopAt(0.0, true);
    Apply(Eased(FractionAt(0.0, true)));
    RunCallback(onUpdate_, "Tween on-update");
    completed_ = true;
    RunCallback(onComplete_, "Tween on-complete");
}

void Tween::Rewind() {
    completed_ = false;
    position_ = 0.0;
    loop_ = 0;
}

int Tween::LoopAt(double local, bool ended) const {
    if (ended) return std::max(0, loops_ - 1);
    if (duration_ <= 0.0) return 0;
    const double loop = std::floor(local / duration_);
    // Clamped, as converting a double outside int's range is undefined.
    return loop < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(std::max(0.0, loop))
                                                                      : std::numeric_limits<int>::max();
}

void Tween::RunCallback(const Callback& callback, const char* which) const {
    if (callback) GuardedCall(which, callback);
}

}  // namespace engine
