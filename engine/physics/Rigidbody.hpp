#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

enum class ForceMode {
    Force,           // mass x distance / time^2, over the step
    Acceleration,    // distance / time^2, over the step, ignoring mass
    Impulse,         // mass x distance / time, at once
    VelocityChange,  // distance / time, at once, ignoring mass
};

// Makes its object's colliders move under forces. The world owns the library body; this
// component holds what scripts set and read, and the world syncs it around each step.
class Rigidbody : public Component {
public:
    const Vector3& Velocity() const { return velocity_; }
    void SetVelocity(const Vector3& velocity);
    const Vector3& AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& velocity);

    // Applied at the next step (forces over it, impulses at its start).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    // Internal: the world's side of the sync.
    struct Pending {
        Vector3 force{};          // world units, as a force over the step
        Vector3 torque{};
        Vector3 velocityChange{}; // added at the step's start
        Vector3 angularChange{};
        bool velocitySet = false;
    };
    Pending TakePending();
    void StoreMotion(const Vector3& velocity, const Vector3& angularVelocity);

private:
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    Pending pending_{};
};

}  // namespace engine
