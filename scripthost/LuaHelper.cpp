/*
 * Static helpers that go from script to the running state and back: a class lookup that gives an
 * invalid reference while no runtime is open, and callbacks that skip an unset function but log
 * either way.
 */
#include "scripthost/LuaHelper.hpp"

#include "engine/core/Log.hpp"
#include "scripthost/LuaManager.hpp"

#include <string>

namespace hub {

engine::lua::LuaTable LuaHelper::GetType(std::string_view classname) {
    if (!LuaManager::RuntimeExists()) return {};
    return LuaManager::Instance()->Lua()->ClassTable(classname);
}

void LuaHelper::OnCallLuaFunc(std::span<const std::uint8_t> data, const engine::lua::LuaFunction& func) {
    if (func.IsValid()) func.Call(data);
    engine::Log::Warning("OnCallLuaFunc length:>>" + std::to_string(data.size()));
}

void LuaHelper::OnJsonCallFunc(std::string_view data, const engine::lua::LuaFunction& func) {
    // Logged ahead of the call, so the line is written even if func then fails.
    engine::Log::Warning("OnJsonCallback data:>>" + std::string(data) + " lenght:>>" + std::to_string(data.size()));
    if (func.IsValid()) func.Call(data);
}

}  // namespace hub
