#include "engine/lua/Binder.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Nothing beyond the members of LuaComponent.
constexpr Member kMembers[] = {
    End(),
};

}  // namespace

void OpenLuaCollision3DComponent(LuaState& lua) { RegisterClass<LuaCollision3DComponent, LuaComponent>(lua, "Hostkit", "LuaCollision3DComponent", kMembers); }

}  // namespace hub
