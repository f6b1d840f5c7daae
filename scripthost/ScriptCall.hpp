#pragma once

#include "engine/core/Value.hpp"
#include "engine/lua/LuaRef.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace hub {

// Util.CallMethod: calls the global Lua function module.func with the arguments and returns
// its results; nothing when the script runtime does not exist, the function is missing or the
// call failed.
std::optional<std::vector<engine::lua::LuaValue>> CallScriptMethod(std::string_view module, std::string_view func,
                                                                   std::span<const engine::Value> args = {});

}  // namespace hub
