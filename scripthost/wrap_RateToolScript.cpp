/*
 * Lets Lua scripts create a RateToolScript and call its rating methods and OpenUrl; the member
 * table binds them directly, and OpenRateToolScript has to run before scripts can use the class.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/RateToolScript.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = RateToolScript;

constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::SetGameObjectNameForRT>("SetGameObjectNameForRT"),
    Method<&Self::RateForID>("RateForID"),
    Method<&Self::HasRated>("HasRated"),
    Method<&Self::OpenUrl>("OpenUrl"),
    End(),
};

}  // namespace

void OpenRateToolScript(LuaState& lua) { RegisterClass<Self>(lua, "", "RateToolScript", kMembers); }

}  // namespace hub
