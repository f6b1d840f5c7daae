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

void OpenLuaRenderComponent(LuaState& lua) { RegisterClass<LuaRenderComponent, LuaComponent>(lua, "Hostkit", "LuaRenderComponent", kMembers); }

}  // namespace hub
