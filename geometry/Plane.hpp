#pragma once

#include "geometry/Ray.hpp"
#include "geometry/Vector3Double.hpp"

#include <cstddef>

namespace Net3dBool {

// The points p with planeNormal . p == distanceToPlaneFromOrigin; the normal is unit length and
// the side it points to is positive.
struct Plane {
    static constexpr double TreatAsZero = 0.00001;

    double distanceToPlaneFromOrigin = 0.0;
    Vector3Double planeNormal;

    Plane(const Vector3Double& planeNormal, double distanceFromOrigin);
    Plane(const Vector3Double& point0, const Vector3Double& point1, const Vector3Double& point2);
    Plane(const Vector3Double& planeNormal, const Vector3Double& pointOnPlane);

    double GetDistanceFromPlane(const Vector3Double& positionToCheck) const;
    // +infinity (and inFront false) for a ray parallel to the plane.
    double GetDistanceToIntersection(const Ray& ray, bool& inFront) const;
    double GetDistanceToIntersection(const Vector3Double& pointOnLine, const Vector3Double& lineDirection) const;
    // False for a parallel ray or a plane behind the ray; distanceToHit is then +infinity.
    bool RayHitPlane(const Ray& ray, double& distanceToHit, bool& hitFrontOfPlane) const;
    // Where the segment crosses the plane; false (and PositiveInfinity) when both ends lie on
    // the same side.
    bool LineHitPlane(const Vector3Double& start, const Vector3Double& end, Vector3Double& intersectionPosition) const;

    bool Equals(const Plane& plane) const;
    friend bool operator==(const Plane& a, const Plane& b) { return a.Equals(b); }
    std::size_t GetHashCode() const;
};

}  // namespace Net3dBool
