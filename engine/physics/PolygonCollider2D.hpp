#pragma once

#include "engine/physics/Collider2D.hpp"

#include <vector>

namespace engine {

// A convex polygon of 3 to 8 points, in local space.
class PolygonCollider2D : public Collider2D {
public:
    Collider2DShape Shape() const override { return Collider2DShape::Polygon; }
    void OnCopied(const Component& original, const CopyMap& map) override {
        Collider2D::OnCopied(original, map);
        points = static_cast<const PolygonCollider2D&>(original).points;
    }
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
