/*
 * Publishes NewsBlastScript to Lua, where scripts construct their own through New or borrow the
 * hub's instance through the newsBlast property of PluginManager.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/NewsBlastScript.hpp"
#include "scripthost/ProgramBindings.hpp"

namespace hub {

using namespace engine::lua;

namespace {

using Self = NewsBlastScript;

constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::SetGameObjectNameForNB>("SetGameObjectNameForNB"),
    Method<&Self::StartNews>("StartNews"),
    Method<&Self::CancelShowNewsBlast>("CancelShowNewsBlast"),
    End(),
};

}  // namespace

void OpenNewsBlastScript(LuaState& lua) { RegisterClass<Self>(lua, "", "NewsBlastScript", kMembers); }

}  // namespace hub
