#include "engine/assets/AssetStore.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/LuaRef.hpp"
#include "shell/ScriptCalls.hpp"
#include "shell/Util.hpp"

#include <string>

namespace hub {

void Util::ClearMemory() {
    // C++ has no managed heap to collect; what is left is the engine's unused assets, then the
    // scripts' garbage.
    engine::AssetStore::UnloadUnusedAssets();
    ScriptCalls::Collect();
}

std::optional<std::vector<engine::lua::LuaValue>> Util::CallMethod(std::string_view module, std::string_view func,
                                                                   std::span<const engine::Value> args) {
    return ScriptCalls::Call(std::string(module) + "." + std::string(func), args);
}

}  // namespace hub
