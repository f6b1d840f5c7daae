#pragma once

#include "engine/physics/Collider2D.hpp"

namespace engine {

// A box of `size` (full edge lengths, scaled) around `offset`.
class BoxCollider2D : public Collider2D {
public:
    Collider2DShape Shape() const override { return Collider2DShape::Box; }
    void OnCopied(const Component& original, const CopyMap& map) override {
        Collider2D::OnCopied(original, map);
        size = static_cast<const BoxCollider2D&>(original).size;
    }
    Vector2 size{1.0f, 1.0f};
};

}  // namespace engine
