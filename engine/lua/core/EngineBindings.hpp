#pragma once

namespace engine::lua {

class LuaState;

// Registers the engine's own types (module "Engine"): objects, scene objects, components,
// behaviours, transforms, vectors, colours and time. Their members keep the engine's member names.
void OpenEngineBindings(LuaState& lua);

// One opener per wrap file.
void OpenObject(LuaState& lua);
void OpenSceneObject(LuaState& lua);
void OpenComponent(LuaState& lua);
void OpenBehaviour(LuaState& lua);
void OpenTransform(LuaState& lua);
void OpenVector2(LuaState& lua);
void OpenVector3(LuaState& lua);
void OpenColor(LuaState& lua);
void OpenTime(LuaState& lua);

}  // namespace engine::lua
