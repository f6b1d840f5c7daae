#include "engine/physics/MeshCollider.hpp"

#include "engine/render/Mesh.hpp"

namespace engine {

Mesh* MeshCollider::SharedMesh() const { return sharedMesh_.Get(); }

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    sharedMesh_ = Handle<Mesh>(mesh);
    Refresh();
}

}  // namespace engine
