#pragma once

#include "engine/core/Object.hpp"
#include "engine/tween/Ease.hpp"

#include <cstdint>
#include <functional>
#include <limits>

namespace engine {

enum class LoopType : std::uint8_t {
    Restart,  // every loop runs from the start value again
    Yoyo,     // every other loop runs back
};

// One value animated over time: a delay, then `loops` runs of `duration` seconds along an
// ease. The start value is read from the target when the delay is over. Callbacks run on the
// main thread in the Tweens phase: on-update after each change of the value, on-complete once
// at the end. A tween whose target object is gone ends quietly, without its completion.
//
// Tweens are owned by the tween runner (or by the sequence they were put in); the reference a
// factory returns is for setting the tween up and stays valid until the tween ends. Use Id()
// to refer to a tween later.
class Tween {
public:
    using Callback = std::function<void()>;
    // A curve of one's own: the eased fraction for a linear fraction in [0, 1].
    using EaseCurve = std::function<float(float)>;
    using TweenId = std::uint64_t;
    static constexpr int kForever = -1;

    enum class Status : std::uint8_t { Running, Completed, TargetGone };

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // Follows the curve instead of a named ease (an empty curve: the named ease again). A
    // result that is no finite number counts as the linear fraction.
    Tween& SetEase(EaseCurve curve);
    Tween& SetDelay(double seconds);
    // `loops` runs (kForever: no end); fewer than one counts as one.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // On the unscaled clock: the time scale (a paused game) does not slow it.
    Tween& SetUnscaledTime(bool unscaled = true);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);

    TweenId Id() const { return id_; }
    InstanceId TargetId() const { return targetId_; }
    Ease GetEase() const { return ease_; }
    double Delay() const { return delay_; }
    double Duration() const { return duration_; }
    LoopType GetLoopType() const { return loopType_; }
    bool UsesUnscaledTime() const { return unscaled_; }
    bool IsComplete() const { return completed_; }
    // Delay plus every loop; infinity for a tween that loops for ever.
    double FullDuration() const;

    // Internal: driven by the runner and by sequences.
    // Moves on by `seconds` of its clock. `checkTarget` false: the caller knows that no object
    // went since the last step (the runner's loss watch), so the target lookup is skipped.
    Status Advance(double seconds, bool checkTarget = true);
    // Whether a step may run code from outside (callbacks, a getter or setter), which may
    // destroy anything.
    virtual bool RunsOutsideCode() const { return onUpdate_ || onComplete_ || curve_; }
    // Puts the tween where it is `time` seconds after it was started (delay included); the
    // completion runs the first time the end is reached.
    Status Goto(double time);
    // Jumps to the end value and runs the completion (once).
    void Complete();
    // Ready to run again from its start (a restarting sequence); the start value is kept.
    void Rewind();
    // Marked by a kill: the runner frees it once nothing of it runs any more.
    void MarkKilled() { killed_ = true; }
    bool IsKilled() const { return killed_; }
    bool TargetAlive() const { return targetId_ == kNoInstance || ObjectRegistry::Find(targetId_) != nullptr; }

protected:
    // `target`: the object whose end ends the tween (null for none).
    Tween(double duration, const Object* target);

    // Reads the start value from the target.
    virtual void Begin() {}
    // Sets the value for an eased fraction (0 is the start value, 1 the end value).
    virtual void Apply(float eased) = 0;
    // A sequence's length grows as tweens are put in it.
    void SetDuration(double seconds) { duration_ = seconds; }
    // The loop the last step fell in, from 0 (the last loop once it ended).
    int CurrentLoop() const { return loop_; }

private:
    Status Step(double time, bool checkTarget);
    float FractionAt(double local, bool ended) const;
    float Eased(float fraction) const;
    int LoopAt(double local, bool ended) const;
    bool Ends(double local) const;
    void RunCallback(const Callback& callback, const char* which) const;

    TweenId id_;
    InstanceId targetId_;
    double duration_;
    double delay_ = 0.0;
    double position_ = 0.0;  // seconds since the start, delay included
    int loops_ = 1;
    int loop_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = kDefaultEase;
    bool unscaled_ = false;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    Callback onUpdate_;
    Callback onComplete_;
    EaseCurve curve_;
};

}  // namespace engine
