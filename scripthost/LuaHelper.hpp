#pragma once

#include "engine/lua/LuaRef.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace hub {

// Script helpers: a type lookup and two callback adapters.
class LuaHelper {
public:
    // The registered class of that full name ("Hostkit.LuaManager") in the running state, or
    // an invalid reference.
    static engine::lua::LuaTable GetType(std::string_view classname);
    // Calls func(data) when func is set, then logs a warning with the buffer's length.
    static void OnCallLuaFunc(std::span<const std::uint8_t> data, const engine::lua::LuaFunction& func);
    // Logs a warning with the data and its length, then calls func(data) when func is set.
    static void OnJsonCallFunc(std::string_view data, const engine::lua::LuaFunction& func);
};

}  // namespace hub
