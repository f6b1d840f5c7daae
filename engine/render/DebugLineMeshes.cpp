/*
 * Turns the recorded debug lines into draw items, rebuilding one pooled mesh per line on each
 * call. The pool grows to the highest line count seen and isn't shrunk.
 */
#include "engine/render/DebugLineMeshes.hpp"

#include "engine/core/DebugLines.hpp"
#include "engine/render/LineStrip.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

#include <string>

namespace engine {

DebugLineMeshes::DebugLineMeshes() : material_(std::make_unique<Material>("Debug lines", "Unlit/Alpha")) {}

DebugLineMeshes::~DebugLineMeshes() = default;

void DebugLineMeshes::Append(std::vector<DrawItem>& into) {
    const auto& lines = DebugLines::Lines();
    while (meshes_.size() < lines.size()) {
        meshes_.push_back(std::make_unique<Mesh>("Debug line " + std::to_string(meshes_.size())));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DebugLine& line = lines[i];
        const Vector3 points[] = {line.start, line.end};
        // Items hold raw pointers into the pool, and the next Append rewrites these meshes, so
        // draw the items before calling it again.
        BuildLineStrip(points, LineStyle{width_, width_, line.color, line.color}, *meshes_[i]);
        if (meshes_[i]->VertexCount() == 0) continue;
        DrawItem item;
        item.mesh = meshes_[i].get();
        item.model = Matrix4x4::identity;
        item.material = material_.get();
        into.push_back(item);
    }
}

}  // namespace engine
