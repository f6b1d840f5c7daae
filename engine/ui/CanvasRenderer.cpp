/*
 * Keeps what a UI element is drawn with: the mesh is a private copy, made once in the constructor
 * and emptied rather than dropped, while material and texture are held through handles. The
 * inherited alpha is not stored but worked out on each call by walking up the transforms.
 */
#include "engine/ui/CanvasRenderer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace engine {

CanvasRenderer::CanvasRenderer() : mesh_(std::make_unique<Mesh>("UI Mesh")) {}

CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::SetMesh(const Mesh* mesh) {
    if (mesh) {
        mesh_->CopyFrom(*mesh);
    } else {
        mesh_->Clear(false);
    }
}

void CanvasRenderer::Clear() { mesh_->Clear(false); }

bool CanvasRenderer::HasMesh() const { return mesh_->VertexCount() > 0; }

std::uint64_t CanvasRenderer::MeshVersion() const { return mesh_->Version(); }

void CanvasRenderer::SetMaterial(const Material* material, const Texture* texture) {
    material_ = material;
    texture_ = texture;
}

const Material* CanvasRenderer::GetMaterial() const { return material_.Get(); }

const Texture* CanvasRenderer::GetTexture() const { return texture_.Get(); }

void CanvasRenderer::SetTexture(const Texture* texture) { texture_ = texture; }

// Groups that are inactive or disabled count as 1. A group of 0.5 here under one of 0.8 gives 0.4.
float CanvasRenderer::GetInheritedAlpha() const {
    float alpha = 1.0f;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->GetSceneObject().Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->IsActiveAndEnabled()) continue;
            alpha *= group->alpha;
            // Returns after the multiplication, so the group that ignores its parents still
            // applies its own alpha.
            if (group->ignoreParentGroups) return alpha;
        }
    }
    return alpha;
}

}  // namespace engine
