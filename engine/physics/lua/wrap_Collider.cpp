/*
 * Gives Lua scripts the collider component classes: constant tables pair script names with C++
 * fields and methods, and one function registers a class from each table. The shape tables list
 * just their dimensions, because isTrigger and Refresh sit in the table of Collider, which each
 * shape is registered with as its base.
 */
#include "engine/lua/Binder.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"

namespace engine::lua {

namespace {

using engine::Collider;

constexpr Member kCollider[] = {
    Field<&Collider::isTrigger>("isTrigger"),
    Method<&Collider::Refresh>("Refresh"),
    End(),
};
constexpr Member kBox[] = {
    Field<&engine::BoxCollider::size>("size"),
    End(),
};
constexpr Member kSphere[] = {
    Field<&engine::SphereCollider::radius>("radius"),
    End(),
};
constexpr Member kCapsule[] = {
    Field<&engine::CapsuleCollider::radius>("radius"),
    Field<&engine::CapsuleCollider::height>("height"),
    End(),
};

}  // namespace

void OpenCollider(LuaState& lua) {
    // Collider is registered ahead of the three shapes, whose registrations name it as their base.
    RegisterClass<Collider, engine::Component>(lua, "Engine", "Collider", kCollider);
    RegisterClass<engine::BoxCollider, Collider>(lua, "Engine", "BoxCollider", kBox);
    RegisterClass<engine::SphereCollider, Collider>(lua, "Engine", "SphereCollider", kSphere);
    RegisterClass<engine::CapsuleCollider, Collider>(lua, "Engine", "CapsuleCollider", kCapsule);
}

}  // namespace engine::lua
