/*
 * Refers to a shared mesh until GetMesh() swaps in a private copy, which is destroyed when
 * replaced or when the filter goes.
 */
#include "engine/render/MeshFilter.hpp"

#include "engine/assets/AssetStore.hpp"

namespace engine {

MeshFilter::~MeshFilter() { DropOwnInstance(); }

void MeshFilter::DropOwnInstance() {
    if (ownInstance_ && mesh_.Get()) AssetStore::Destroy(mesh_.Id());
    ownInstance_ = false;
}

// Setting the current mesh again must return early, or the filter's own copy would be destroyed
// while still in use.
void MeshFilter::SetSharedMesh(Mesh* mesh) {
    if (mesh_ == mesh) return;
    DropOwnInstance();
    mesh_ = mesh;
}

Mesh* MeshFilter::GetMesh() {
    Mesh* shared = mesh_.Get();
    if (ownInstance_ || !shared) return shared;
    Mesh& copy = Mesh::Create(shared->Name() + " Instance");
    copy.CopyFrom(*shared);
    mesh_ = &copy;
    ownInstance_ = true;
    return &copy;
}

}  // namespace engine
