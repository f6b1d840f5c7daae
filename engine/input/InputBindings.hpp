#pragma once

namespace engine::lua {

class LuaState;

// Registers Engine.Input, Engine.Touch and Engine.TouchPhase with a state that already holds
// the engine's own types (Vector3 first). Opened by whoever links the input module, since the
// binding layer sits below it.
void OpenInput(LuaState& lua);

}  // namespace engine::lua
