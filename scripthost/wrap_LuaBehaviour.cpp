/*
 * Makes LuaBehaviour usable from Lua on top of engine::Behaviour: its call methods, and its
 * settings as plain fields.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaBehaviour.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

// Fixes what scripts can call to a single argument, taken as a LuaValue so that its Lua type stays
// open.
void CSCallLuaFun(LuaBehaviour& behaviour, const LuaValue& param) { behaviour.CSCallLuaFun(param); }

constexpr Member kMembers[] = {
    Method<&LuaBehaviour::CallLuaFun>("CallLuaFun"),
    Method<&CSCallLuaFun>("CSCallLuaFun"),
    Field<&LuaBehaviour::assetsRef>("assetsRef"),
    Field<&LuaBehaviour::useRequireLua>("useRequireLua"),
    Field<&LuaBehaviour::luaPath>("luaPath"),
    End(),
};

}  // namespace

void OpenLuaBehaviour(LuaState& lua) {
    RegisterClass<LuaBehaviour, engine::Behaviour>(lua, "Hostkit", "LuaBehaviour", kMembers);
}

}  // namespace hub
