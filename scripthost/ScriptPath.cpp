/*
 * Derives a short name from a script path and loads the class table behind it, through Lua's
 * require or by running the file.
 */
#include "scripthost/ScriptPath.hpp"

#include "engine/lua/LuaState.hpp"

namespace hub {

std::string ScriptFileName(std::string_view luaPath) {
    // Accepts both slashes: "ui/shop\Panel" gives "Panel", a path without a slash comes back
    // whole, and "ui/" gives an empty string.
    const auto slash = luaPath.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? luaPath : luaPath.substr(slash + 1));
}

engine::lua::LuaTable LoadScriptClass(engine::lua::LuaState& lua, const std::string& luaPath, const std::string& name,
                                      bool useRequire) {
    engine::lua::LuaRef value;
    if (useRequire) {
        value = lua.Require(luaPath);
    } else {
        // Stops on failure, so that a global left under this name by an earlier run is not taken
        // for the result.
        if (!lua.DoFile(luaPath)) return {};
        value = lua.Globals().Get(name);
    }
    if (value.Type() != LUA_TTABLE) return {};
    return engine::lua::LuaTable(std::move(value));
}

}  // namespace hub
