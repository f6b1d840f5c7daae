#pragma once

#include "engine/lua/LuaRef.hpp"

#include <string>
#include <string_view>

namespace engine::lua {
class LuaState;
}

namespace hub {

// The file-name part of a script path: what follows the last folder separator.
std::string ScriptFileName(std::string_view luaPath);

// The class table of a script-bound component: the value of require(luaPath), or, when not
// required, the global table named `name` after running luaPath as a file. Invalid when
// either is not a table.
engine::lua::LuaTable LoadScriptClass(engine::lua::LuaState& lua, const std::string& luaPath, const std::string& name,
                                      bool useRequire);

}  // namespace hub
