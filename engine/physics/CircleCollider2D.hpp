#pragma once

#include "engine/physics/Collider2D.hpp"

namespace engine {

// A circle of `radius` (scaled by the larger of x and y) around `offset`.
class CircleCollider2D : public Collider2D {
public:
    Collider2DShape Shape() const override { return Collider2DShape::Circle; }
    float radius = 0.5f;
};

}  // namespace engine
