/*
 * Builds planes from a normal and a distance, three points, or a normal and a point, and answers
 * distance and intersection queries on them. Each constructor normalises the normal, and the
 * queries rely on it: the dot product with a unit normal, less the stored distance, is a signed
 * distance.
 */
#include "geometry/Plane.hpp"

#include <cmath>
#include <functional>
#include <limits>

namespace Net3dBool {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// Only the normal is rescaled. The distance counts along the unit normal, so normal (0, 0, 2) with
// distance 3 gives the plane z = 3.
Plane::Plane(const Vector3Double& normal, double distanceFromOrigin)
    : distanceToPlaneFromOrigin(distanceFromOrigin), planeNormal(normal.normalized()) {}

// The order of the points picks the positive side: (0,0,0), (1,0,0), (0,1,0) give normal (0,0,1).
// Points on one line have a zero cross product and so a not-a-number normal.
Plane::Plane(const Vector3Double& point0, const Vector3Double& point1, const Vector3Double& point2)
    : planeNormal(Vector3Double::Cross(point1 - point0, point2 - point0).normalized()) {
    // Set in the body because the distance member is declared, and so initialised, before the
    // normal it needs.
    distanceToPlaneFromOrigin = Vector3Double::Dot(planeNormal, point0);
}

// The unit normal gives the distance, so the plane passes through the point whatever the
// length of the argument.
Plane::Plane(const Vector3Double& normal, const Vector3Double& pointOnPlane) : planeNormal(normal.normalized()) {
    distanceToPlaneFromOrigin = Vector3Double::Dot(planeNormal, pointOnPlane);
}

double Plane::GetDistanceFromPlane(const Vector3Double& positionToCheck) const {
    return Vector3Double::Dot(planeNormal, positionToCheck) - distanceToPlaneFromOrigin;
}

double Plane::GetDistanceToIntersection(const Ray& ray, bool& inFront) const {
    inFront = false;
    const double normalDotDirection = Vector3Double::Dot(planeNormal, ray.directionNormal);
    if (std::abs(normalDotDirection) < TreatAsZero) return kInfinity;
    inFront = normalDotDirection < 0.0;
    // Negative when the plane lies behind the ray's origin; inFront tells only that the ray runs
    // against the normal.
    return (distanceToPlaneFromOrigin - Vector3Double::Dot(planeNormal, ray.origin)) / normalDotDirection;
}

double Plane::GetDistanceToIntersection(const Vector3Double& pointOnLine, const Vector3Double& lineDirection) const {
    const double normalDotDirection = Vector3Double::Dot(planeNormal, lineDirection);
    if (std::abs(normalDotDirection) < TreatAsZero) return kInfinity;
    // Counted in lengths of lineDirection, which is not normalised here: doubling the direction
    // halves the result.
    return (distanceToPlaneFromOrigin - Vector3Double::Dot(planeNormal, pointOnLine)) / normalDotDirection;
}

bool Plane::RayHitPlane(const Ray& ray, double& distanceToHit, bool& hitFrontOfPlane) const {
    distanceToHit = kInfinity;
    hitFrontOfPlane = false;
    const double normalDotDirection = Vector3Double::Dot(planeNormal, ray.directionNormal);
    if (std::abs(normalDotDirection) < TreatAsZero) return false;
    hitFrontOfPlane = normalDotDirection < 0.0;
    const double toPlane = distanceToPlaneFromOrigin - Vector3Double::Dot(planeNormal, ray.origin);
    // The plane is ahead when both signs agree. For the plane z = 2 and a ray from (0,0,5) along
    // (0,0,-1), toPlane is -3 and the dot product -1, so the distance is 3.
    if ((toPlane < 0.0) != hitFrontOfPlane) return false;
    distanceToHit = toPlane / normalDotDirection;
    return true;
}

// Works on signed distances from the plane, so the result lies on the plane and between the
// two ends; an end within TreatAsZero of the plane is the answer itself.
bool Plane::LineHitPlane(const Vector3Double& start, const Vector3Double& end,
                         Vector3Double& intersectionPosition) const {
    const double startDistance = GetDistanceFromPlane(start);
    const double endDistance = GetDistanceFromPlane(end);
    if (std::abs(startDistance) < TreatAsZero) {
        intersectionPosition = start;
        return true;
    }
    if (std::abs(endDistance) < TreatAsZero) {
        intersectionPosition = end;
        return true;
    }
    if ((startDistance < 0.0) != (endDistance < 0.0)) {
        // With opposite signs the divisor adds up both distances and cannot be zero; distances 3
        // and -1 put the crossing 3/4 of the way along.
        intersectionPosition = start + (end - start) * (startDistance / (startDistance - endDistance));
        return true;
    }
    intersectionPosition = Vector3Double::PositiveInfinity;
    return false;
}

bool Plane::Equals(const Plane& plane) const {
    return distanceToPlaneFromOrigin == plane.distanceToPlaneFromOrigin &&
           planeNormal.Equals(plane.planeNormal, TreatAsZero);
}

std::size_t Plane::GetHashCode() const {
    return std::hash<double>{}(distanceToPlaneFromOrigin) ^ (planeNormal.GetHashCode() << 1);
}

}  // namespace Net3dBool
