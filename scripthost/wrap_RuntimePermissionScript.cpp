/*
 * Gives Lua the RuntimePermissionScript class, whose shared instance scripts fetch with
 * getInstance before they name a game object and request permissions.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/RuntimePermissionScript.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <memory>

namespace hub {

using namespace engine::lua;

namespace {

using Self = RuntimePermissionScript;

// The one instance, held by the facade itself.
std::shared_ptr<Self> Instance() { return Borrowed(Self::getInstance()); }

// New makes a separate object, not the one getInstance returns, so the two should not be mixed.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Function<&Instance>("getInstance"),
    Method<&Self::setGameObjectName>("setGameObjectName"),
    Method<&Self::requestRuntimePermissions>("requestRuntimePermissions"),
    End(),
};

}  // namespace

void OpenRuntimePermissionScript(LuaState& lua) { RegisterClass<Self>(lua, "", "RuntimePermissionScript", kMembers); }

}  // namespace hub
