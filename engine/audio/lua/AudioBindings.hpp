#pragma once

namespace engine::lua {

class LuaState;

// Registers sound clips and sources with a state that already holds the engine's own types.
void OpenAudio(LuaState& lua);

void OpenAudioClip(LuaState& lua);
void OpenAudioSource(LuaState& lua);

}  // namespace engine::lua
