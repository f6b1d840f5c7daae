/*
 * Gives scripts access to the LuaManager that runs them: loading files and strings, calling
 * functions by name, collecting garbage and profiling. Scripts start from the static Instance
 * property and call the methods on what it returns. Wrappers supply defaults for arguments that a
 * script may leave out.
 */
#include "engine/lua/Binder.hpp"
#include "scripthost/LuaManager.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <optional>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

LuaManager* Instance() { return LuaManager::Instance(); }
bool IsInited() { return LuaManager::IsInited(); }

// Scripts see the state as its global table.
LuaTable Lua(const LuaManager& manager) { return manager.Lua() ? manager.Lua()->Globals() : LuaTable(); }

std::optional<std::vector<LuaValue>> CallFunction(LuaManager& manager, std::string_view name,
                                                  std::optional<std::vector<engine::Value>> args) {
    // A call without an argument list becomes a call with an empty one, so the manager sees a
    // vector in both cases.
    const std::vector<engine::Value> values = args.value_or(std::vector<engine::Value>{});
    return manager.CallFunction(name, values);
}

void DoLuaString(LuaManager& manager, std::string_view data, std::optional<std::string> chunkName) {
    manager.DoLuaString(data, chunkName.value_or("=(string)"));
}

constexpr Member kMembers[] = {
    Method<&LuaManager::DoFile>("DoFile"),
    Method<&LuaManager::RequireFile>("RequireFile"),
    Method<&DoLuaString>("DoLuaString"),
    Method<&CallFunction>("CallFunction"),
    Method<&LuaManager::LuaGC>("LuaGC"),
    Method<&LuaManager::Close>("Close"),
    Method<&LuaManager::AttachProfiler>("AttachProfiler"),
    Method<&LuaManager::DetachProfiler>("DetachProfiler"),
    StaticProperty<&Instance>("Instance"),
    StaticProperty<&IsInited>("IsInited"),
    Property<&Lua>("Lua"),
    End(),
};

}  // namespace

void OpenLuaManager(LuaState& lua) { RegisterClass<LuaManager, engine::Behaviour>(lua, "Hostkit", "LuaManager", kMembers); }

}  // namespace hub
