/*
 * Builds and sets up a sequence through a reference that looks it up anew for each building call.
 * When it is not found, the call changes nothing and still returns the reference, so a chain of
 * calls runs through. Placing a tween goes through With, which needs both sequence and tween;
 * general settings are passed on to TweenRef.
 */
#include "engine/tween/lua/SequenceRef.hpp"

#include "engine/core/Log.hpp"
#include "engine/tween/Tweens.hpp"

#include <utility>

namespace engine {

SequenceRef SequenceRef::Create() { return SequenceRef(Tweens::NewSequence()); }

// Null when nothing is found or when the tween found is not a sequence; the cast lets a null
// through.
Sequence* SequenceRef::FindSequence() const { return dynamic_cast<Sequence*>(Find()); }

template <class Place>
SequenceRef SequenceRef::With(const TweenRef& tween, Place place) const {
    // Looked up first, so when the sequence is gone the other tween stays where it is and no
    // warning is given.
    Sequence* sequence = FindSequence();
    if (!sequence) return *this;
    if (Tween* other = tween.Find()) {
        // A sequence given itself gets here too; Sequence::Place turns it down.
        place(*sequence, *other);
    } else {
        // Said here: the sequence cannot tell an ended tween from one in another sequence.
        Log::Warning("Sequence: the tween to put in has ended or is in a sequence already");
    }
    return *this;
}

SequenceRef SequenceRef::Append(const TweenRef& tween) const {
    return With(tween, [](Sequence& s, Tween& t) { s.Append(t); });
}

SequenceRef SequenceRef::Join(const TweenRef& tween) const {
    return With(tween, [](Sequence& s, Tween& t) { s.Join(t); });
}

SequenceRef SequenceRef::Insert(double atTime, const TweenRef& tween) const {
    return With(tween, [atTime](Sequence& s, Tween& t) { s.Insert(atTime, t); });
}

SequenceRef SequenceRef::AppendInterval(double seconds) const {
    if (Sequence* s = FindSequence()) s->AppendInterval(seconds);
    return *this;
}

SequenceRef SequenceRef::AppendCallback(std::function<void()> callback) const {
    if (Sequence* s = FindSequence()) s->AppendCallback(std::move(callback));
    return *this;
}

SequenceRef SequenceRef::InsertCallback(double atTime, std::function<void()> callback) const {
    if (Sequence* s = FindSequence()) s->InsertCallback(atTime, std::move(callback));
    return *this;
}

int SequenceRef::TweenCount() const {
    // Tweens whose target went still count, as the sequence empties their slot but keeps it;
    // intervals and callbacks do not.
    const Sequence* s = FindSequence();
    return s ? static_cast<int>(s->TweenCount()) : 0;
}

// Wrapped, like the setters below, to return a SequenceRef, so that Append or Join can follow in
// the same chain.
SequenceRef SequenceRef::SetEase(Ease ease) const {
    TweenRef::SetEase(ease);
    return *this;
}

SequenceRef SequenceRef::SetEaseCurve(std::function<float(float)> curve) const {
    TweenRef::SetEaseCurve(std::move(curve));
    return *this;
}

SequenceRef SequenceRef::SetDelay(double seconds) const {
    TweenRef::SetDelay(seconds);
    return *this;
}

SequenceRef SequenceRef::SetLoops(int loops) const {
    TweenRef::SetLoops(loops);
    return *this;
}

SequenceRef SequenceRef::SetLoopsOfType(int loops, LoopType type) const {
    TweenRef::SetLoopsOfType(loops, type);
    return *this;
}

SequenceRef SequenceRef::SetUnscaledTime(bool unscaled) const {
    TweenRef::SetUnscaledTime(unscaled);
    return *this;
}

SequenceRef SequenceRef::OnUpdate(std::function<void()> callback) const {
    TweenRef::OnUpdate(std::move(callback));
    return *this;
}

SequenceRef SequenceRef::OnComplete(std::function<void()> callback) const {
    TweenRef::OnComplete(std::move(callback));
    return *this;
}

}  // namespace engine
