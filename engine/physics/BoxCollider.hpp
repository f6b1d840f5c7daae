#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// A box of `size` (full edge lengths, scaled by the object's scale) around `center`.
class BoxCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Box; }
    void OnCopied(const Component& original, const CopyMap& map) override {
        Collider::OnCopied(original, map);
        size = static_cast<const BoxCollider&>(original).size;
    }
    Vector3 size{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
