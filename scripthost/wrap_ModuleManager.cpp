/*
 * Gives scripts the ModuleManager through its static Instance property, and EnterModule as the one
 * method to call on it, besides what engine::Behaviour registers.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"
#include "shell/ModuleManager.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = ModuleManager;

Self* Instance() { return Self::Instance(); }

constexpr Member kMembers[] = {
    Method<&Self::EnterModule>("EnterModule"),
    StaticProperty<&Instance>("Instance"),
    End(),
};

}  // namespace

void OpenModuleManager(LuaState& lua) { RegisterClass<Self, engine::Behaviour>(lua, "", "ModuleManager", kMembers); }

}  // namespace hub
