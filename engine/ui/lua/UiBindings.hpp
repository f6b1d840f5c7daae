#pragma once

namespace engine::lua {

class LuaState;

// Registers the UI types (rect transforms, canvases, graphics, masks, mesh effects, layout)
// and the UI's callback types with a state that already holds the engine's and the render
// module's types.
void OpenUi(LuaState& lua);

void OpenRectTransform(LuaState& lua);
void OpenCanvas(LuaState& lua);
void OpenGraphics(LuaState& lua);
void OpenLayout(LuaState& lua);
void OpenUiDelegates(LuaState& lua);

}  // namespace engine::lua
