#pragma once

#include "engine/render/Renderer.hpp"

namespace engine {

// Draws the mesh of its object's mesh filter at the object's transform.
class MeshRenderer : public Renderer {
public:
    bool WorldBounds(Bounds& out) const override;
    void AppendDrawItems(std::vector<DrawItem>& into) const override;

private:
    const Mesh* DrawnMesh() const;
};

}  // namespace engine
