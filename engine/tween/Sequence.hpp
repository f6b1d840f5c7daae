#pragma once

#include "engine/tween/Tween.hpp"

#include <memory>
#include <vector>

namespace engine {

// Tweens and callbacks placed on one time line, run as one tween: appended one after the
// other, joined to run with the last one put in, or inserted at a time. A tween put in a
// sequence leaves the runner: the sequence owns it and moves it along its own clock (its
// delay shifts it on the time line; a tween that loops for ever runs once). A tween whose
// target goes ends quietly and the sequence goes on. A sequence follows a linear ease unless
// told otherwise, and has no target of its own.
class Sequence final : public Tween {
public:
    Sequence();

    Sequence& Append(Tween& tween);
    // Runs with the tween appended or inserted last (from the start when there is none).
    Sequence& Join(Tween& tween);
    Sequence& Insert(double atTime, Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(double atTime, Callback callback);

    std::size_t TweenCount() const { return entries_.size(); }
    bool RunsOutsideCode() const override { return true; }

private:
    struct Entry {
        double start;
        std::unique_ptr<Tween> tween;
    };
    struct TimedCallback {
        double time;
        Callback callback;
    };

    void Place(double start, Tween& tween);
    double End() const { return Duration(); }
    void Begin() override {}
    void Apply(float eased) override;
    void MoveTo(double time);
    void RunCallbacks(double from, double to);
    void Restart();

    std::vector<Entry> entries_;
    std::vector<TimedCallback> callbacks_;
    double lastStart_ = 0.0;   // start of the tween put in last (for Join)
    double lastTime_ = -1.0;   // where the time line was at the previous step; -1: not yet run
    int lastLoop_ = 0;         // the loop of the previous step
};

}  // namespace engine
