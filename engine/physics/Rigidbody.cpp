/*
 * Collects what scripts ask of a 3D body until the physics world takes it. Setters and Add calls
 * fill a pending record, which TakePending hands over and clears; StoreMotion brings the resulting
 * motion back for scripts to read. Creation, activation and destruction queue the object as
 * changed in the world.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

// Velocity() shows the new value at once. The flag tells the world that the value came from
// outside; SetAngularVelocity shares it, so one flag covers both vectors.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    pending_.velocitySet = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    angularVelocity_ = velocity;
    pending_.velocitySet = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // A mass of zero or less gives 0, so an impulse then adds nothing instead of dividing by zero.
    const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    switch (mode) {
        case ForceMode::Force: pending_.force = pending_.force + force; break;
        // Modes are reduced to two sums using the mass at the time of the call. With mass 2, an
        // acceleration of 3 adds force 6, and an impulse of 10 adds velocity change 5.
        case ForceMode::Acceleration: pending_.force = pending_.force + force * mass; break;
        case ForceMode::Impulse: pending_.velocityChange = pending_.velocityChange + force * inverseMass; break;
        case ForceMode::VelocityChange: pending_.velocityChange = pending_.velocityChange + force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Torque as given; the world turns it by the body's inertia.
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: pending_.torque = pending_.torque + torque; break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: pending_.angularChange = pending_.angularChange + torque; break;
    }
}

// Copies and clears in one go, so that each request is handed over once and forces don't carry
// into the next step.
Rigidbody::Pending Rigidbody::TakePending() {
    Pending taken = pending_;
    pending_ = {};
    return taken;
}

// Writes the fields directly and leaves velocitySet alone, so a step's result isn't mistaken for a
// script's request.
void Rigidbody::StoreMotion(const Vector3& velocity, const Vector3& angularVelocity, bool sleeping) {
    velocity_ = velocity;
    angularVelocity_ = angularVelocity;
    sleeping_ = sleeping;
}

void Rigidbody::MovePosition(const Vector3& position) { pending_.moveTo = position; }

// A later call before the step replaces the earlier one. Normalising keeps the target a unit
// quaternion.
void Rigidbody::MoveRotation(const Quaternion& rotation) { pending_.turnTo = rotation.Normalized(); }

void Rigidbody::Sleep() {
    pending_.sleep = true;
    sleeping_ = true;
}

void Rigidbody::WakeUp() {
    pending_.sleep = false;
    sleeping_ = false;
}

void Rigidbody::HandleCreate() { PhysicsWorld::Instance().MarkChanged(GetSceneObject()); }

void Rigidbody::HandleActiveInHierarchyChanged(bool /*active*/) { PhysicsWorld::Instance().MarkChanged(GetSceneObject()); }

// Checks Exists() first, so that destroying a body after the world is gone doesn't create a new
// one.
void Rigidbody::HandleDestroy() {
    if (PhysicsWorld::Exists()) PhysicsWorld::Instance().Forget(*this);
}

}  // namespace engine
