#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// A sphere of `radius` around `center`, scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    float radius = 0.5f;
};

}  // namespace engine
