#pragma once

namespace engine::lua {

class LuaState;

// Registers tweens (Engine.Tween, made by Engine.Tweens) and their enums with a state that
// already holds the engine's own types.
void OpenTween(LuaState& lua);

}  // namespace engine::lua
