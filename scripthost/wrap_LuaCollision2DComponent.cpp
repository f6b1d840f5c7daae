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

void OpenLuaCollision2DComponent(LuaState& lua) { RegisterClass<LuaCollision2DComponent, LuaComponent>(lua, "Hostkit", "LuaCollision2DComponent", kMembers); }

}  // namespace hub
