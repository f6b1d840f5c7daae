/*
 * Gives Lua scripts the rigid body component and its force modes. Velocities go through getter and
 * setter pairs, while settings such as mass and drag are bound directly as fields. Small free
 * functions stand in for the force and torque calls, so that each can be bound in a form with and
 * without a mode.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"

namespace engine::lua {

namespace {

using engine::ForceMode;
using engine::Rigidbody;
using engine::Vector3;

// Each wrapper has one fixed signature whose address can be a template argument; the short forms
// leave the choice of mode to Rigidbody itself.
void Force1(Rigidbody& b, const Vector3& f) { b.AddForce(f); }
void Force2(Rigidbody& b, const Vector3& f, ForceMode mode) { b.AddForce(f, mode); }
void Torque1(Rigidbody& b, const Vector3& t) { b.AddTorque(t); }
void Torque2(Rigidbody& b, const Vector3& t, ForceMode mode) { b.AddTorque(t, mode); }

constexpr Member kMembers[] = {
    Property<&Rigidbody::Velocity, &Rigidbody::SetVelocity>("velocity"),
    Property<&Rigidbody::AngularVelocity, &Rigidbody::SetAngularVelocity>("angularVelocity"),
    Method<&Force1, &Force2>("AddForce"),
    Method<&Torque1, &Torque2>("AddTorque"),
    Method<&Rigidbody::MovePosition>("MovePosition"),
    Method<&Rigidbody::IsSleeping>("IsSleeping"),
    Method<&Rigidbody::Sleep>("Sleep"),
    Method<&Rigidbody::WakeUp>("WakeUp"),
    Field<&Rigidbody::mass>("mass"),
    Field<&Rigidbody::drag>("drag"),
    Field<&Rigidbody::angularDrag>("angularDrag"),
    Field<&Rigidbody::useGravity>("useGravity"),
    Field<&Rigidbody::isKinematic>("isKinematic"),
    Field<&Rigidbody::constraints>("constraints"),
    End(),
};

constexpr EnumValue kForceMode[] = {
    {"Force", static_cast<int>(ForceMode::Force)},
    {"Acceleration", static_cast<int>(ForceMode::Acceleration)},
    {"Impulse", static_cast<int>(ForceMode::Impulse)},
    {"VelocityChange", static_cast<int>(ForceMode::VelocityChange)},
    {},
};

}  // namespace

void OpenRigidbody(LuaState& lua) {
    // The enum is registered before the class whose AddForce and AddTorque take it.
    RegisterEnum<ForceMode>(lua, "Engine", "ForceMode", kForceMode);
    RegisterClass<Rigidbody, engine::Component>(lua, "Engine", "Rigidbody", kMembers);
}

}  // namespace engine::lua
