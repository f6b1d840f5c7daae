#pragma once

#include "geometry/IntersectionType.hpp"
#include "geometry/Vector3Double.hpp"

#include <array>
#include <limits>

namespace Net3dBool {

// A ray with the reciprocals and signs of its direction computed once, for box tests.
class Ray {
public:
    enum class Sign { positive = 0, negative = 1 };

    Ray(const Vector3Double& origin, const Vector3Double& directionNormal, float minDistanceToConsider = 0.0f,
        float maxDistanceToConsider = std::numeric_limits<float>::infinity(),
        IntersectionType intersectionType = IntersectionType::FrontFace);
    Ray(const Ray& rayToCopy) = default;
    Ray& operator=(const Ray&) = default;

    Vector3Double origin;
    Vector3Double directionNormal;
    float minDistanceToConsider;
    float maxDistanceToConsider;
    Vector3Double oneOverDirection;
    bool isShadowRay = false;
    IntersectionType intersectionType;
    std::array<Sign, 3> sign{};
};

}  // namespace Net3dBool
