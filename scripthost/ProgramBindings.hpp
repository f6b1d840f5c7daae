#pragma once

namespace engine::lua {
class LuaState;
}

namespace hub {

// Registers every program class visible to scripts (each through the opener of its wrap file),
// bases before derived classes. The runtime manager runs it for every new state.
void OpenProgramBindings(engine::lua::LuaState& lua);

// The openers of the script host's own wrap files.
void OpenLuaHelper(engine::lua::LuaState& lua);
void OpenLuaManager(engine::lua::LuaState& lua);
void OpenLuaBehaviour(engine::lua::LuaState& lua);
void OpenLuaComponent(engine::lua::LuaState& lua);
void OpenLuaCollision3DComponent(engine::lua::LuaState& lua);
void OpenLuaCollision2DComponent(engine::lua::LuaState& lua);
void OpenLuaRenderComponent(engine::lua::LuaState& lua);
void OpenLuaUGUIComponent(engine::lua::LuaState& lua);
void OpenLuaUGUIDragerComponent(engine::lua::LuaState& lua);
void OpenLuaUGUIPointerAndDragerComponent(engine::lua::LuaState& lua);
void OpenEventTriggerListener(engine::lua::LuaState& lua);
void OpenLuaAnimatorComponent(engine::lua::LuaState& lua);

}  // namespace hub
