#pragma once

#include "engine/math/Ray.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// The points p with Dot(Normal(), p) + Distance() == 0. The normal is kept at unit length; the
// side it points to is the positive side.
// From three points the normal is Normalize(Cross(b - a, c - a)): it faces the viewer who sees
// a, b, c go round clockwise (the left-handed winding of front faces). Points on one line give a
// zero normal: every point is then at distance 0 and no ray hits the plane.
// The default plane is the ground: normal +Y through the origin.
class Plane {
public:
    constexpr Plane() = default;
    Plane(const Vector3& normal, float distance);
    Plane(const Vector3& normal, const Vector3& pointOnPlane);
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    const Vector3& Normal() const { return normal_; }
    float Distance() const { return distance_; }

    void SetNormalAndPosition(const Vector3& normal, const Vector3& pointOnPlane);
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c);
    // The same plane facing the other way.
    Plane Flipped() const;
    // The plane moved by `offset`.
    Plane Translated(const Vector3& offset) const;

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal_, point) + distance_; }
    // True on the positive side; points on the plane are not on it.
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const;
    Vector3 ClosestPointOnPlane(const Vector3& point) const;

    // True when the ray meets the plane at or ahead of its origin; `enter` is then the distance
    // along the ray. A ray that would meet it behind its origin gets false with `enter` negative
    // (the distance backwards); a parallel ray gets false with `enter` = 0.
    bool Raycast(const Ray& ray, float& enter) const;

private:
    Vector3 normal_ = Vector3::up;
    float distance_ = 0.0f;
};

}  // namespace engine
