/*
 * Holds the mesh by handle and marks the object for a rebuild when another is set; a copy takes
 * over the same handle.
 */
#include "engine/physics/MeshCollider.hpp"

#include "engine/render/Mesh.hpp"

namespace engine {

Mesh* MeshCollider::SharedMesh() const { return sharedMesh_.Get(); }

void MeshCollider::OnCopied(const Component& original, const CopyMap& map) {
    Collider::OnCopied(original, map);
    sharedMesh_ = static_cast<const MeshCollider&>(original).sharedMesh_;  // an asset: shared, not copied
}

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    sharedMesh_ = Handle<Mesh>(mesh);
    Refresh();
}

}  // namespace engine
