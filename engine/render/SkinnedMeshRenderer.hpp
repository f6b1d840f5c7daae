#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

#include <span>
#include <vector>

namespace engine {

// A mesh bound to bone transforms. It draws its shared mesh at the root bone (or its own
// transform) as the mesh stands: deformation by the bones is not applied yet.
class SkinnedMeshRenderer : public Renderer {
public:
    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_ = mesh; }
    std::vector<Transform*> Bones() const;
    void SetBones(std::span<Transform* const> bones);
    Transform* RootBone() const { return rootBone_.Get(); }
    void SetRootBone(Transform* bone) { rootBone_ = bone; }

    bool WorldBounds(Bounds& out) const override;
    void AppendDrawItems(std::vector<DrawItem>& into) const override;
    void CollectReferences(std::vector<InstanceId>& into) const override;

private:
    const Transform& Placement() const;

    Handle<Mesh> mesh_;
    std::vector<Handle<Transform>> bones_;
    Handle<Transform> rootBone_;
};

}  // namespace engine
