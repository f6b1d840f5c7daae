#include "engine/physics/Collider.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void Collider::Refresh() { PhysicsWorld::Instance().MarkChanged(GetSceneObject()); }

void Collider::HandleCreate() { Refresh(); }

void Collider::HandleActiveInHierarchyChanged(bool /*active*/) { Refresh(); }

void Collider::OnCopied(const Component& original, const CopyMap& /*map*/) {
    const auto& source = static_cast<const Collider&>(original);
    center = source.center;
    material = source.material;
}

void Collider::HandleDestroy() {
    // The world rebuilds from the components left; this one is already on its way out.
    if (PhysicsWorld::Exists()) PhysicsWorld::Instance().Forget(*this);
}

}  // namespace engine
