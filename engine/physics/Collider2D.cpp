/*
 * Marks the collider's scene object as changed in the 2D world on creation, activity change and
 * destruction, so its body is rebuilt to match.
 */
#include "engine/physics/Collider2D.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"

namespace engine {

void Collider2D::Refresh() { PhysicsWorld2D::Instance().MarkChanged(GetSceneObject()); }

void Collider2D::HandleCreate() { Refresh(); }

void Collider2D::HandleActiveInHierarchyChanged(bool /*active*/) { Refresh(); }

void Collider2D::OnCopied(const Component& original, const CopyMap& /*map*/) {
    offset = static_cast<const Collider2D&>(original).offset;
}

void Collider2D::HandleDestroy() {
    // With no world left there is nothing to mark.
    if (PhysicsWorld2D::Exists()) PhysicsWorld2D::Instance().MarkChanged(GetSceneObject());
}

}  // namespace engine
