#pragma once

#include "engine/physics/Collider2D.hpp"

#include <vector>

namespace engine {

// A line through two or more points, in local space; it has no inside.
class EdgeCollider2D : public Collider2D {
public:
    Collider2DShape Shape() const override { return Collider2DShape::Edge; }
    void OnCopied(const Component& original, const CopyMap& map) override {
        Collider2D::OnCopied(original, map);
        points = static_cast<const EdgeCollider2D&>(original).points;
    }
    std::vector<Vector2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
