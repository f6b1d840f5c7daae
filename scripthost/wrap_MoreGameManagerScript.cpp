/*
 * Publishes MoreGameManagerScript to Lua; scripts construct one through New or borrow the hub's
 * through PluginManager's moreGame property.
 */
#include "engine/lua/Binder.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <cstdint>

namespace hub {

using namespace engine::lua;

namespace {

using Self = MoreGameManagerScript;

// The page's entrance as its number (MGAT_NORMAL 0, MGAT_BOUNCE 1, MGAT_EXPAND 2).
void Show(Self& self, std::int32_t animation) { self.show(static_cast<MoreGameAnimationType>(animation)); }

// The show entry is bound to the Show wrapper because scripts hand over a plain number, which the
// wrapper turns into the C++ enum: show(1) asks for MGAT_BOUNCE. The other methods are bound
// directly.
constexpr Member kMembers[] = {
    New<MakeShared<Self>>(),
    Method<&Self::setGameObjectNameForMGM>("setGameObjectNameForMGM"),
    Method<&Self::getIconsPath>("getIconsPath"),
    Method<&Self::getButtonImagePath>("getButtonImagePath"),
    Method<&Self::getDefaultAppIconPath>("getDefaultAppIconPath"),
    Method<&Self::getFirstAppIconPath>("getFirstAppIconPath"),
    Method<&Self::getSmallButtonImagePath>("getSmallButtonImagePath"),
    Method<&Self::refresh>("refresh"),
    Method<&Show>("show"),
    Method<&Self::clickedMoreGameButton>("clickedMoreGameButton"),
    Method<&Self::moreGameIconChanged>("moreGameIconChanged"),
    End(),
};

}  // namespace

void OpenMoreGameManagerScript(LuaState& lua) { RegisterClass<Self>(lua, "", "MoreGameManagerScript", kMembers); }

}  // namespace hub
