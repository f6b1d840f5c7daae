/*
 * Registers LuaComponent, the base that the animator, collision, render and UGUI bindings name as
 * their parent. A member added or removed here therefore changes what scripts can use on those
 * components too.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaComponent.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

void CSCallLuaFun(LuaComponent& component, const LuaValue& param) { component.CSCallLuaFun(param); }

// luaTable is given a getter and no setter, unlike the fields above it.
constexpr Member kMembers[] = {
    Function<&LuaComponent::Get>("Get"),
    Method<&LuaComponent::CallLuaFun>("CallLuaFun"),
    Method<&CSCallLuaFun>("CSCallLuaFun"),
    Field<&LuaComponent::assetsRef>("assetsRef"),
    Field<&LuaComponent::useRequireLua>("useRequireLua"),
    Field<&LuaComponent::luaPath>("luaPath"),
    Property<&LuaComponent::luaTable>("luaTable"),
    End(),
};

}  // namespace

void OpenLuaComponent(LuaState& lua) {
    RegisterClass<LuaComponent, engine::Behaviour>(lua, "Hostkit", "LuaComponent", kMembers);
}

}  // namespace hub
