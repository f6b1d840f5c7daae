#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// A capsule of `radius` and total `height` (end to end) along one local axis around `center`.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    float radius = 0.5f;
    float height = 2.0f;
    int direction = static_cast<int>(Axis::Y);
};

}  // namespace engine
