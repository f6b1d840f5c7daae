#pragma once

namespace engine::lua {

class LuaState;

// Registers cameras, renderers, textures, sprites and materials with a state that already
// holds the engine's own types. Opened by whoever links the render module, since the binding
// layer sits below it.
void OpenRender(LuaState& lua);

void OpenCamera(LuaState& lua);
void OpenRenderer(LuaState& lua);
void OpenSpriteRenderer(LuaState& lua);
void OpenTexture(LuaState& lua);
void OpenSprite(LuaState& lua);
void OpenMaterial(LuaState& lua);
void OpenMesh(LuaState& lua);
void OpenLineRenderer(LuaState& lua);
void OpenRenderTexture(LuaState& lua);

}  // namespace engine::lua
