/*
 * Keeps a 2D body's velocity with a flag marking it as newly set, and queues the object in the 2D
 * world whenever the body is created, switched or destroyed.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"

namespace engine {

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
    velocity_ = velocity;
    velocitySet_ = true;
}

// Reading clears the flag, so each SetVelocity is reported once.
bool Rigidbody2D::TakeVelocitySet() {
    const bool set = velocitySet_;
    velocitySet_ = false;
    return set;
}

void Rigidbody2D::HandleCreate() { PhysicsWorld2D::Instance().MarkChanged(GetSceneObject()); }

void Rigidbody2D::HandleActiveInHierarchyChanged(bool /*active*/) { PhysicsWorld2D::Instance().MarkChanged(GetSceneObject()); }

void Rigidbody2D::HandleDestroy() {
    // Calling Instance() alone would create a world during teardown.
    if (PhysicsWorld2D::Exists()) PhysicsWorld2D::Instance().MarkChanged(GetSceneObject());
}

}  // namespace engine
