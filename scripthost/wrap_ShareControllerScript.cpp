/*
 * Lets Lua scripts create a ShareControllerScript and call its sharing methods and SaveImage. The
 * table binds the C++ member functions directly, with no wrappers, and takes effect once
 * OpenShareControllerScript has registered it with the Lua state.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/ShareControllerScript.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = ShareControllerScript;

constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::SetGameObjectNameForShare>("SetGameObjectNameForShare"),
    Method<&Self::ShareToAll>("ShareToAll"),
    Method<&Self::ShareToEmail>("ShareToEmail"),
    Method<&Self::ShareToFacebook>("ShareToFacebook"),
    Method<&Self::ShareToTwitter>("ShareToTwitter"),
    Method<&Self::SaveImage>("SaveImage"),
    End(),
};

}  // namespace

void OpenShareControllerScript(LuaState& lua) { RegisterClass<Self>(lua, "", "ShareControllerScript", kMembers); }

}  // namespace hub
