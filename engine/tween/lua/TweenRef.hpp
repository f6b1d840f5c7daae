#pragma once

#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

#include <functional>

namespace engine {

// A tween as scripts hold it: its id, looked up in the runner on every use, so that a script
// keeping a tween past its end finds it gone instead of touching freed memory. Setters return
// the reference again for chaining; on a tween that ended they do nothing.
class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(const Tween& tween) : id_(tween.Id()) {}

    TweenRef SetEase(Ease ease) const;
    TweenRef SetEaseCurve(std::function<float(float)> curve) const;
    TweenRef SetDelay(double seconds) const;
    TweenRef SetLoops(int loops) const;
    TweenRef SetLoopsOfType(int loops, LoopType type) const;
    TweenRef SetUnscaledTime(bool unscaled) const;
    TweenRef OnUpdate(std::function<void()> callback) const;
    TweenRef OnComplete(std::function<void()> callback) const;
    void Kill(bool complete) const;
    bool IsPlaying() const;
    double Duration() const;

    friend bool operator==(const TweenRef& a, const TweenRef& b) { return a.id_ == b.id_; }

    // The tween while the runner has it; null once it ended or went into a sequence.
    Tween* Find() const;

private:
    Tween::TweenId id_ = 0;
};

}  // namespace engine
