/*
 * Keeps the ray's parameters as given, without normalising the direction, and derives the per-axis
 * reciprocals and signs from it.
 */
#include "geometry/Ray.hpp"

namespace Net3dBool {

Ray::Ray(const Vector3Double& origin_, const Vector3Double& directionNormal_, float minDistanceToConsider_,
         float maxDistanceToConsider_, IntersectionType intersectionType_)
    : origin(origin_),
      directionNormal(directionNormal_),
      minDistanceToConsider(minDistanceToConsider_),
      maxDistanceToConsider(maxDistanceToConsider_),
      oneOverDirection(1.0 / directionNormal_.x, 1.0 / directionNormal_.y, 1.0 / directionNormal_.z),
      intersectionType(intersectionType_) {
    // Read from the reciprocal, so a -0.0 component, whose reciprocal is negative infinity, counts
    // as negative.
    for (int i = 0; i < 3; ++i) sign[i] = oneOverDirection[i] < 0.0 ? Sign::negative : Sign::positive;
}

}  // namespace Net3dBool
