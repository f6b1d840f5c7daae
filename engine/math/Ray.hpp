#pragma once

#include "engine/math/Vector3.hpp"

namespace engine {

// A half-line from an origin; the direction is kept at unit length (or zero when given zero).
// The default ray starts at the origin and points along +Z.
class Ray {
public:
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin_(origin), direction_(direction.Normalized()) {}

    const Vector3& Origin() const { return origin_; }
    const Vector3& Direction() const { return direction_; }
    void SetOrigin(const Vector3& origin) { origin_ = origin; }
    void SetDirection(const Vector3& direction) { direction_ = direction.Normalized(); }

    // The point `distance` units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_ = Vector3::forward;
};

}  // namespace engine
