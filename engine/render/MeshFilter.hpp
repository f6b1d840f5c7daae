#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

// Holds the mesh its object's mesh renderer draws. GetMesh() gives the filter its own copy of
// the shared mesh the first time it is asked (the copy goes with the filter).
class MeshFilter : public Component {
public:
    ~MeshFilter() override;

    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* mesh);
    Mesh* GetMesh();
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }

    void CollectReferences(std::vector<InstanceId>& into) const override { into.push_back(mesh_.Id()); }

protected:
    void HandleDestroy() override { DropOwnInstance(); }

private:
    void DropOwnInstance();

    Handle<Mesh> mesh_;
    bool ownInstance_ = false;
};

}  // namespace engine
