#pragma once

#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

#include <optional>

namespace engine {

enum class ForceMode {
    Force,           // mass x distance / time^2, over the step
    Acceleration,    // distance / time^2, over the step, ignoring mass
    Impulse,         // mass x distance / time, at once
    VelocityChange,  // distance / time, at once, ignoring mass
};

// Axes a body may not move or turn along (bits of Rigidbody::constraints).
namespace constraints {
inline constexpr int kFreezePositionX = 1 << 1;
inline constexpr int kFreezePositionY = 1 << 2;
inline constexpr int kFreezePositionZ = 1 << 3;
inline constexpr int kFreezeRotationX = 1 << 4;
inline constexpr int kFreezeRotationY = 1 << 5;
inline constexpr int kFreezeRotationZ = 1 << 6;
inline constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
inline constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
}  // namespace constraints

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

    // Kinematic moves, carried out at the next step; scripts then read the implied velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

    void HandleCreate() override;
    void HandleActiveInHierarchyChanged(bool active) override;
    void HandleDestroy() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;  // constraints::kFreeze... bits

    // Internal: the world's side of the sync.
    struct Pending {
        Vector3 force{};          // world units, as a force over the step
        Vector3 torque{};
        Vector3 velocityChange{}; // added at the step's start
        Vector3 angularChange{};
        bool velocitySet = false;
        std::optional<Vector3> moveTo;
        std::optional<Quaternion> turnTo;
        std::optional<bool> sleep;  // true: fall asleep, false: wake up
    };
    Pending TakePending();
    void StoreMotion(const Vector3& velocity, const Vector3& angularVelocity, bool sleeping);

private:
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    bool sleeping_ = false;
    Pending pending_{};
};

}  // namespace engine
