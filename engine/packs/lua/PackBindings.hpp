#pragma once

namespace engine::lua {

class LuaState;

// Registers asset packs (Engine.AssetBundle) and the asset classes only packs hand out (text
// assets, templates) with a state that already holds the engine's render and audio types.
void OpenPacks(LuaState& lua);

void OpenTextAsset(LuaState& lua);
void OpenSceneTemplate(LuaState& lua);
void OpenAssetPack(LuaState& lua);

}  // namespace engine::lua
