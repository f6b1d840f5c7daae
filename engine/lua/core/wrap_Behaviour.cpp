/*
 * Registers Behaviour with its enabled-state methods on top of the members of Component, so
 * OpenComponent must run before OpenBehaviour for scripts to see the inherited ones.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"

namespace engine::lua {

namespace {

constexpr Member kMembers[] = {
    Method<&engine::Behaviour::Enabled>("Enabled"),
    Method<&engine::Behaviour::SetEnabled>("SetEnabled"),
    Method<&engine::Behaviour::IsActiveAndEnabled>("IsActiveAndEnabled"),
    End(),
};

}  // namespace

void OpenBehaviour(LuaState& lua) {
    RegisterClass<engine::Behaviour, engine::Component>(lua, "Engine", "Behaviour", kMembers);
}

}  // namespace engine::lua
