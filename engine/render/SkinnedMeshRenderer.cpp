/*
 * Draws one mesh at a single placement, using the material handling of Renderer. The bones are
 * stored and returned but do not affect bounds or drawing.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include "engine/render/RenderMath.hpp"

namespace engine {

std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
    std::vector<Transform*> out;
    out.reserve(bones_.size());
    for (const auto& bone : bones_) out.push_back(bone.Get());
    return out;
}

void SkinnedMeshRenderer::SetBones(std::span<Transform* const> bones) { bones_.assign(bones.begin(), bones.end()); }

// Bounds and draw items both take their matrix from here, so the culling box stays with the drawn
// mesh; change the choice of transform here only.
const Transform& SkinnedMeshRenderer::Placement() const {
    const Transform* root = rootBone_.Get();
    return root ? *root : GetTransform();
}

bool SkinnedMeshRenderer::WorldBounds(Bounds& out) const {
    const Mesh* mesh = mesh_.Get();
    // A missing or empty mesh leaves out untouched.
    if (!mesh || mesh->VertexCount() == 0) return false;
    out = TransformBounds(mesh->GetBounds(), LocalToWorld(Placement()));
    return true;
}

void SkinnedMeshRenderer::AppendDrawItems(std::vector<DrawItem>& into) const {
    if (const Mesh* mesh = mesh_.Get()) AppendMeshItems(*mesh, LocalToWorld(Placement()), into);
}

void SkinnedMeshRenderer::CollectReferences(std::vector<InstanceId>& into) const {
    Renderer::CollectReferences(into);
    into.push_back(mesh_.Id());
}

}  // namespace engine
