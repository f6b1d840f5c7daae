/*
 * Reads the start value through the getter once, when the delay is over, then gives the setter an
 * interpolated float at each step; without a getter it starts from 0.
 */
#include "engine/tween/FunctionTween.hpp"

#include "engine/math/MathFunctions.hpp"

namespace engine {

FunctionTween::FunctionTween(std::function<float()> getter, std::function<void(float)> setter, float to,
                             double duration, const Object* owner)
    : Tween(duration, owner), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

void FunctionTween::Begin() { from_ = getter_ ? getter_() : 0.0f; }

void FunctionTween::Apply(float eased) {
    if (setter_) setter_(LerpUnclamped(from_, to_, eased));
}

}  // namespace engine
