/*
 * Looks up the sibling MeshFilter at each call, so a changed mesh or filter takes effect at once;
 * without a filter or mesh there is nothing to draw.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/RenderMath.hpp"

namespace engine {

const Mesh* MeshRenderer::DrawnMesh() const {
    const auto* filter = GetSceneObject().GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh() : nullptr;
}

bool MeshRenderer::WorldBounds(Bounds& out) const {
    const Mesh* mesh = DrawnMesh();
    // A mesh without vertices reports no bounds, and culling then leaves this renderer out.
    if (!mesh || mesh->VertexCount() == 0) return false;
    out = TransformBounds(mesh->GetBounds(), LocalToWorld(GetTransform()));
    return true;
}

void MeshRenderer::AppendDrawItems(std::vector<DrawItem>& into) const {
    if (const Mesh* mesh = DrawnMesh()) AppendMeshItems(*mesh, LocalToWorld(GetTransform()), into);
}

}  // namespace engine
