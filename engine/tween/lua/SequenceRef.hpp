#pragma once

#include "engine/tween/Ease.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/lua/TweenRef.hpp"

#include <functional>

namespace engine {

// A sequence as scripts hold it: a tween reference that also builds the time line. The
// tween setters are repeated here so that a chain started on a sequence stays one.
class SequenceRef : public TweenRef {
public:
    SequenceRef() = default;
    explicit SequenceRef(const Sequence& sequence) : TweenRef(sequence) {}

    // An empty sequence in the runner; it starts with the next frame.
    static SequenceRef Create();

    SequenceRef Append(const TweenRef& tween) const;
    SequenceRef Join(const TweenRef& tween) const;
    SequenceRef Insert(double atTime, const TweenRef& tween) const;
    SequenceRef AppendInterval(double seconds) const;
    SequenceRef AppendCallback(std::function<void()> callback) const;
    SequenceRef InsertCallback(double atTime, std::function<void()> callback) const;
    int TweenCount() const;

    SequenceRef SetEase(Ease ease) const;
    SequenceRef SetEaseCurve(std::function<float(float)> curve) const;
    SequenceRef SetDelay(double seconds) const;
    SequenceRef SetLoops(int loops) const;
    SequenceRef SetLoopsOfType(int loops, LoopType type) const;
    SequenceRef SetUnscaledTime(bool unscaled) const;
    SequenceRef OnUpdate(std::function<void()> callback) const;
    SequenceRef OnComplete(std::function<void()> callback) const;

private:
    Sequence* FindSequence() const;
    // Puts the other tween in through `place` when both are still there.
    template <class Place>
    SequenceRef With(const TweenRef& tween, Place place) const;
};

}  // namespace engine
