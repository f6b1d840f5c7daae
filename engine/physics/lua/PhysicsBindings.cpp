#include "engine/physics/lua/PhysicsBindings.hpp"

#include "engine/physics/PhysicsTypes.hpp"

namespace engine::lua {

void OpenPhysics(LuaState& lua) {
    RegisterPhysicsTypes();  // reflection first: the Lua classes must agree with it
    OpenRigidbody(lua);
    OpenCollider(lua);
    OpenRigidbody2D(lua);
    OpenCollider2D(lua);
    OpenPhysicsQueries(lua);
}

}  // namespace engine::lua
