/*
 * Exposes LuaHelper's functions to Lua; there is no New entry and no Method, so the class serves
 * scripts as a named group of functions.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaHelper.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

constexpr Member kMembers[] = {
    Function<&LuaHelper::GetType>("GetType"),
    Function<&LuaHelper::OnCallLuaFunc>("OnCallLuaFunc"),
    Function<&LuaHelper::OnJsonCallFunc>("OnJsonCallFunc"),
    End(),
};

}  // namespace

void OpenLuaHelper(LuaState& lua) { RegisterClass<LuaHelper>(lua, "Hostkit", "LuaHelper", kMembers); }

}  // namespace hub
