/*
 * Opens the three pack-related script classes on one Lua state.
 */
#include "engine/packs/lua/PackBindings.hpp"

namespace engine::lua {

void OpenPacks(LuaState& lua) {
    OpenTextAsset(lua);
    OpenSceneTemplate(lua);
    OpenAssetPack(lua);
}

}  // namespace engine::lua
