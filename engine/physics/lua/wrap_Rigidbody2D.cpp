/*
 * Gives Lua scripts the 2D rigid body component, with velocity as a getter and setter pair and the
 * other members as plain fields, together with the enum for its bodyType.
 */
#include "engine/lua/Binder.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"

namespace engine::lua {

namespace {

using engine::Rigidbody2D;

constexpr Member kMembers[] = {
    Property<&Rigidbody2D::Velocity, &Rigidbody2D::SetVelocity>("velocity"),
    Field<&Rigidbody2D::bodyType>("bodyType"),
    Field<&Rigidbody2D::gravityScale>("gravityScale"),
    End(),
};

constexpr EnumValue kBodyType[] = {
    {"Dynamic", static_cast<int>(engine::BodyType2D::Dynamic)},
    {"Kinematic", static_cast<int>(engine::BodyType2D::Kinematic)},
    {"Static", static_cast<int>(engine::BodyType2D::Static)},
    {},
};

}  // namespace

void OpenRigidbody2D(LuaState& lua) {
    // The script name differs from the C++ one: BodyType2D appears as RigidbodyType2D.
    RegisterEnum<engine::BodyType2D>(lua, "Engine", "RigidbodyType2D", kBodyType);
    RegisterClass<Rigidbody2D, engine::Component>(lua, "Engine", "Rigidbody2D", kMembers);
}

}  // namespace engine::lua
