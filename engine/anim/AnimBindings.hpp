#pragma once

namespace engine::lua {

class LuaState;

// Registers the animator with a state that already holds the engine's own types (its base,
// Behaviour, first). Opened by whoever links the animation module, since the binding layer
// sits below it.
void OpenAnimator(LuaState& lua);
// Particle systems with their main, emission and shape modules.
void OpenParticleSystem(LuaState& lua);

}  // namespace engine::lua
