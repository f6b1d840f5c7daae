/*
 * Builds the ready-made tweens and hands each one to the runner. Small access types tell
 * PropertyTween how to read, write and interpolate one property, and Make ties such a type to a
 * target and an owner. No start value is read here: that happens when the delay is over, so a
 * tween begins from wherever its target is by then.
 */
#include "engine/tween/Tweens.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/MathFunctions.hpp"
#include "engine/tween/FunctionTween.hpp"
#include "engine/tween/PropertyTween.hpp"
#include "engine/tween/TweenRunner.hpp"

#include <memory>

namespace engine {

namespace {

// Not clamped, so an eased fraction beyond 1 goes past the end: from 0 to 10 at 1.1 gives 11.
Vector3 LerpVector(const Vector3& from, const Vector3& to, float t) { return Vector3::LerpUnclamped(from, to, t); }

struct WorldPosition {
    using Target = Transform;
    using Value = Vector3;
    static Vector3 Get(const Transform& t) { return t.Position(); }
    static void Set(Transform& t, const Vector3& v) { t.SetPosition(v); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpVector(a, b, t); }
};

// Start and end are relative to the parent, so a parent that moves carries the animation along.
struct LocalPosition {
    using Target = Transform;
    using Value = Vector3;
    static Vector3 Get(const Transform& t) { return t.LocalPosition(); }
    static void Set(Transform& t, const Vector3& v) { t.SetLocalPosition(v); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpVector(a, b, t); }
};

// Mixed linearly on each axis: from 1 to 4 the halfway scale is 2.5.
struct LocalScale {
    using Target = Transform;
    using Value = Vector3;
    static Vector3 Get(const Transform& t) { return t.LocalScale(); }
    static void Set(Transform& t, const Vector3& v) { t.SetLocalScale(v); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpVector(a, b, t); }
};

// Euler angles: the end angles are kept as given, the start is read back in [0, 360), so each
// angle turns by its shortest difference.
struct LocalEuler {
    using Target = Transform;
    using Value = Vector3;
    static Vector3 Get(const Transform& t) { return t.LocalEulerAngles(); }
    static void Set(Transform& t, const Vector3& v) { t.SetLocalEulerAngles(v); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // From 350 to 10 the difference is 20, so halfway is 360 and the end 370, the same angle
        // as 10. From 0 to 360 the difference is 0 and nothing turns.
        return {a.x + DeltaAngle(a.x, b.x) * t, a.y + DeltaAngle(a.y, b.y) * t, a.z + DeltaAngle(a.z, b.z) * t};
    }
};

// The interpolated alpha is passed on unclamped, so a fraction outside [0, 1] can reach SetAlpha
// as a value out of range.
struct Alpha {
    using Target = FadeTarget;
    using Value = float;
    static float Get(const FadeTarget& t) { return t.GetAlpha(); }
    static void Set(FadeTarget& t, float v) { t.SetAlpha(v); }
    static float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, t); }
};

struct ColorAlpha {
    using Target = ColorTarget;
    using Value = float;
    static float Get(const ColorTarget& t) { return t.GetColor().a; }
    // The colour is read afresh at each step and only its alpha replaced, so a tint changed
    // meanwhile is kept.
    static void Set(ColorTarget& t, float v) { t.SetColor(t.GetColor().WithAlpha(v)); }
    static float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, t); }
};

// Writes the whole colour, alpha included: run together with a ColorAlpha tween on one target, the
// one stepped later decides the alpha.
struct ColorTint {
    using Target = ColorTarget;
    using Value = Color;
    static Color Get(const ColorTarget& t) { return t.GetColor(); }
    static void Set(ColorTarget& t, const Color& v) { t.SetColor(v); }
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
};

struct ControlValue {
    using Target = ValueTarget;
    using Value = float;
    static float Get(const ValueTarget& t) { return t.GetValue(); }
    static void Set(ValueTarget& t, float v) { t.SetValue(v); }
    static float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, t); }
};

// The owner is passed apart from the target because an interface such as FadeTarget has no
// instance id to watch. The tween keeps a bare pointer to the target, so the target must live at
// least as long as the owner.
template <class Access>
Tween& Make(typename Access::Target& target, const Object& owner, typename Access::Value to, double duration) {
    return TweenRunner::Instance().Add(std::make_unique<PropertyTween<Access>>(target, owner, std::move(to), duration));
}

}  // namespace

// The transform is both target and owner, so destroying it ends the tween.
Tween& Tweens::Move(Transform& transform, const Vector3& to, double duration) {
    return Make<WorldPosition>(transform, transform, to, duration);
}

Tween& Tweens::MoveLocal(Transform& transform, const Vector3& to, double duration) {
    return Make<LocalPosition>(transform, transform, to, duration);
}

// Takes the short way round on each axis: from 0 to 270 it turns back by 90.
Tween& Tweens::RotateLocal(Transform& transform, const Vector3& toEuler, double duration) {
    return Make<LocalEuler>(transform, transform, toEuler, duration);
}

Tween& Tweens::ScaleLocal(Transform& transform, const Vector3& to, double duration) {
    return Make<LocalScale>(transform, transform, to, duration);
}

// `owner` should be the object that implements `target`; its id is also what Kill matches.
Tween& Tweens::FadeTo(const Object& owner, FadeTarget& target, float alpha, double duration) {
    return Make<Alpha>(target, owner, alpha, duration);
}

Tween& Tweens::FadeColorTo(const Object& owner, ColorTarget& target, float alpha, double duration) {
    return Make<ColorAlpha>(target, owner, alpha, duration);
}

Tween& Tweens::TintTo(const Object& owner, ColorTarget& target, const Color& to, double duration) {
    return Make<ColorTint>(target, owner, to, duration);
}

Tween& Tweens::ValueTo(const Object& owner, ValueTarget& target, float to, double duration) {
    return Make<ControlValue>(target, owner, to, duration);
}

// With a null owner nothing ends the tween early but a kill by id, KillAll or the runner's Clear,
// so whatever the two callables capture has to last that long.
Tween& Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, double duration,
                  const Object* owner) {
    return TweenRunner::Instance().Add(
        std::make_unique<FunctionTween>(std::move(getter), std::move(setter), to, duration, owner));
}

// The cast holds because Add returns the very object it was given. An empty sequence has length 0
// and completes at its first step, so fill it before the next Tweens phase.
Sequence& Tweens::NewSequence() {
    return static_cast<Sequence&>(TweenRunner::Instance().Add(std::make_unique<Sequence>()));
}

// Tweens already put in a sequence have left the runner and are not found here.
std::size_t Tweens::Kill(const Object& target, bool complete) {
    return TweenRunner::Instance().Kill(target.GetInstanceId(), complete);
}

// A sequence counts as one tween and takes the children it owns with it.
std::size_t Tweens::KillAll(bool complete) { return TweenRunner::Instance().KillAll(complete); }

}  // namespace engine
