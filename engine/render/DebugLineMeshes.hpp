#pragma once

#include "engine/render/DrawItem.hpp"

#include <memory>
#include <vector>

namespace engine {

class Material;
class Mesh;

// The recorded debug lines as draw items: one strip per line with the line's colour, drawn
// with an unlit alpha material of their own. The meshes are kept from frame to frame.
class DebugLineMeshes {
public:
    DebugLineMeshes();
    ~DebugLineMeshes();
    DebugLineMeshes(const DebugLineMeshes&) = delete;
    DebugLineMeshes& operator=(const DebugLineMeshes&) = delete;

    // World units across, as line renderers measure their width.
    void SetWidth(float width) { width_ = width; }
    float Width() const { return width_; }

    // Appends one item per line recorded for this frame.
    void Append(std::vector<DrawItem>& into);

private:
    std::unique_ptr<Material> material_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    float width_ = 0.05f;
};

}  // namespace engine
