#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/ColorTarget.hpp"
#include "engine/tween/FadeTarget.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/ValueTarget.hpp"

#include <concepts>
#include <functional>

namespace engine {

class Transform;

template <class T, class Interface>
concept TweenTargetOf = std::derived_from<T, Component> && std::derived_from<T, Interface>;

// Makes the tweens and hands them to the runner. Every tween starts from the target's value
// at the end of its delay and runs from the next Tweens phase on.
class Tweens {
public:
    static Tween& Move(Transform& transform, const Vector3& to, double duration);        // world position
    static Tween& MoveLocal(Transform& transform, const Vector3& to, double duration);
    // Local rotation as Euler angles in degrees, each angle the short way round.
    static Tween& RotateLocal(Transform& transform, const Vector3& toEuler, double duration);
    static Tween& ScaleLocal(Transform& transform, const Vector3& to, double duration);
    static Tween& ScaleLocal(Transform& transform, float to, double duration) {
        return ScaleLocal(transform, Vector3(to, to, to), duration);
    }

    template <TweenTargetOf<FadeTarget> T>
    static Tween& Fade(T& target, float alpha, double duration) {
        return FadeTo(target, static_cast<FadeTarget&>(target), alpha, duration);
    }
    template <class T>
        requires(TweenTargetOf<T, ColorTarget> && !TweenTargetOf<T, FadeTarget>)
    static Tween& Fade(T& target, float alpha, double duration) {
        return FadeColorTo(target, static_cast<ColorTarget&>(target), alpha, duration);
    }
    template <TweenTargetOf<ColorTarget> T>
    static Tween& Tint(T& target, const Color& to, double duration) {
        return TintTo(target, static_cast<ColorTarget&>(target), to, duration);
    }
    template <TweenTargetOf<ValueTarget> T>
    static Tween& Value(T& target, float to, double duration) {
        return ValueTo(target, static_cast<ValueTarget&>(target), to, duration);
    }

    // Any float through a getter and a setter. With an `owner`, the tween ends quietly when
    // the owner goes.
    static Tween& To(std::function<float()> getter, std::function<void(float)> setter, float to, double duration,
                     const Object* owner = nullptr);

    // An empty sequence in the runner; put tweens in it before the next frame.
    static Sequence& NewSequence();

    // Ends the tweens of the target (with `complete`, at their end value, their completions
    // run); tweens inside sequences are left to their sequence. Returns how many ended.
    static std::size_t Kill(const Object& target, bool complete = false);
    static std::size_t KillAll(bool complete = false);

private:
    static Tween& FadeTo(const Object& owner, FadeTarget& target, float alpha, double duration);
    static Tween& FadeColorTo(const Object& owner, ColorTarget& target, float alpha, double duration);
    static Tween& TintTo(const Object& owner, ColorTarget& target, const Color& to, double duration);
    static Tween& ValueTo(const Object& owner, ValueTarget& target, float to, double duration);
};

}  // namespace engine
