/*
 * Lets native code call a Lua function by module and name, joining the two into one dotted path
 * for the runtime manager to look up.
 */
#include "scripthost/ScriptCall.hpp"

#include "scripthost/LuaManager.hpp"

#include <string>

namespace hub {

std::optional<std::vector<engine::lua::LuaValue>> CallScriptMethod(std::string_view module, std::string_view func,
                                                                   std::span<const engine::Value> args) {
    // Tested before Instance() is used, so a call made while no runtime exists simply gives no
    // result.
    if (!LuaManager::RuntimeExists()) return std::nullopt;
    // "shop" and "Open" become "shop.Open".
    return LuaManager::Instance()->CallFunction(std::string(module) + "." + std::string(func), args);
}

}  // namespace hub
