#include "engine/lua/core/EngineBindings.hpp"

#include "engine/lua/LuaTypes.hpp"

namespace engine::lua {

void OpenEngineBindings(LuaState& lua) {
    RegisterLuaTypes();
    // Bases first: a class inherits the members of a base registered before it.
    OpenObject(lua);
    OpenSceneObject(lua);
    OpenComponent(lua);
    OpenBehaviour(lua);
    OpenTransform(lua);
    OpenVector2(lua);
    OpenVector3(lua);
    OpenColor(lua);
    OpenTime(lua);
}

}  // namespace engine::lua
