#pragma once

#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

class Mesh;

// A collider shaped by a render mesh (scaled by the object): with `convex`, the convex hull of
// its vertices, which may move, be a trigger and touch anything; without, its triangles as
// they are, for static or kinematic objects only (on a dynamic body it is left out with an
// error line), and never a trigger. The mesh is read when the body is built: setting another
// one rebuilds it, changing the mesh's data needs Refresh().
class MeshCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Mesh; }

    Mesh* SharedMesh() const;
    void SetSharedMesh(Mesh* mesh);
    void OnCopied(const Component& original, const CopyMap& map) override;

    bool convex = false;

private:
    Handle<Mesh> sharedMesh_;
};

}  // namespace engine
