#pragma once

namespace engine::lua {

class LuaState;

// Registers Engine.PointerEventData, Engine.RaycastResult, Engine.EventSystem and the
// raycasters with a state that already holds the engine's own types (Vector3, SceneObject,
// Behaviour first). Opened by whoever links the event system, since the binding layer sits
// below it.
void OpenUiEvents(LuaState& lua);

}  // namespace engine::lua
