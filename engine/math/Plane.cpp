/*
 * Builds planes as a unit normal plus an offset and answers point and ray queries on them. Three
 * points reduce to a normal and a point, and those reduce to the offset in SetNormalAndPosition.
 * The queries go through GetDistanceToPoint, whose result is a true distance because the normal is
 * normalised on the way in.
 */
#include "engine/math/Plane.hpp"

#include <cmath>

namespace engine {

Plane::Plane(const Vector3& normal, float distance) : normal_(normal.Normalized()), distance_(distance) {
    // Scaling the normal scales the plane equation; keep the same plane when it is normalised.
    const float length = normal.Magnitude();
    // Normal (0, 2, 0) with distance 4 is the plane y = -2, stored as (0, 1, 0) with 2.
    if (length > 1e-5f) distance_ = distance / length;
}

Plane::Plane(const Vector3& normal, const Vector3& pointOnPlane) { SetNormalAndPosition(normal, pointOnPlane); }

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c) { Set3Points(a, b, c); }

void Plane::SetNormalAndPosition(const Vector3& normal, const Vector3& pointOnPlane) {
    normal_ = normal.Normalized();
    distance_ = -Vector3::Dot(normal_, pointOnPlane);
}

void Plane::Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
    SetNormalAndPosition(Vector3::Cross(b - a, c - a), a);
}

Plane Plane::Flipped() const {
    Plane result = *this;
    result.normal_ = -normal_;
    result.distance_ = -distance_;
    return result;
}

Plane Plane::Translated(const Vector3& offset) const {
    Plane result = *this;
    // The ground moved up by 3 gets distance -3, which puts its zero at y = 3.
    result.distance_ -= Vector3::Dot(normal_, offset);
    return result;
}

bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
    const float da = GetDistanceToPoint(a);
    const float db = GetDistanceToPoint(b);
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& point) const {
    return point - normal_ * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float approach = Vector3::Dot(ray.Direction(), normal_);
    if (std::fabs(approach) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    // From y = 5 straight down onto the ground, approach is -1 and enter is 5.
    enter = -GetDistanceToPoint(ray.Origin()) / approach;
    return enter >= 0.0f;
}

}  // namespace engine
