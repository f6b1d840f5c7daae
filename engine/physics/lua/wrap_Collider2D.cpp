/*
 * Gives Lua scripts the 2D collider classes, built from constant member tables that one function
 * registers. The surface settings, density and Refresh sit in the base table; box and circle add
 * their own dimensions to it.
 */
#include "engine/lua/Binder.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"

namespace engine::lua {

namespace {

using engine::Collider2D;

constexpr Member kCollider[] = {
    Field<&Collider2D::isTrigger>("isTrigger"),
    Field<&Collider2D::friction>("friction"),
    Field<&Collider2D::bounciness>("bounciness"),
    Field<&Collider2D::density>("density"),
    Method<&Collider2D::Refresh>("Refresh"),
    End(),
};
constexpr Member kBox[] = {
    Field<&engine::BoxCollider2D::size>("size"),
    End(),
};
constexpr Member kCircle[] = {
    Field<&engine::CircleCollider2D::radius>("radius"),
    End(),
};

}  // namespace

void OpenCollider2D(LuaState& lua) {
    // The base class goes in before the two shapes that are registered on top of it.
    RegisterClass<Collider2D, engine::Component>(lua, "Engine", "Collider2D", kCollider);
    RegisterClass<engine::BoxCollider2D, Collider2D>(lua, "Engine", "BoxCollider2D", kBox);
    RegisterClass<engine::CircleCollider2D, Collider2D>(lua, "Engine", "CircleCollider2D", kCircle);
}

}  // namespace engine::lua
