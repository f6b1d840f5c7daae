#pragma once

namespace engine::lua {
class LuaState;
}

namespace hub {

// Everything a script runtime registers, engine types first: what LuaManager opens in each new
// state, and what `hubshell api` lists.
void OpenScriptSurface(engine::lua::LuaState& lua);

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
void OpenSystemDelegates(engine::lua::LuaState& lua);
void OpenPERMISSION(engine::lua::LuaState& lua);
void OpenAnalyticsSDKScript(engine::lua::LuaState& lua);
void OpenSQLite(engine::lua::LuaState& lua);
void OpenResManager(engine::lua::LuaState& lua);
void OpenAudioManager(engine::lua::LuaState& lua);
void OpenInternalSDKManagerScript(engine::lua::LuaState& lua);
void OpenNewsBlastScript(engine::lua::LuaState& lua);
void OpenShareControllerScript(engine::lua::LuaState& lua);
void OpenRateToolScript(engine::lua::LuaState& lua);
void OpenRuntimePermissionScript(engine::lua::LuaState& lua);
void OpenAdsManagerScript(engine::lua::LuaState& lua);
void OpenIOSNative(engine::lua::LuaState& lua);
void OpenAppConst(engine::lua::LuaState& lua);
void OpenPoolManager(engine::lua::LuaState& lua);
void OpenAssetsRef(engine::lua::LuaState& lua);
void OpenAssetBundleManager(engine::lua::LuaState& lua);
void OpenUtil(engine::lua::LuaState& lua);
void OpenBesizerUtil(engine::lua::LuaState& lua);
void OpenAppUpdateAndDownloader(engine::lua::LuaState& lua);
void OpenModuleManager(engine::lua::LuaState& lua);
void OpenGlobalManager(engine::lua::LuaState& lua);
void OpenPluginManager(engine::lua::LuaState& lua);
void OpenPuloMessenger(engine::lua::LuaState& lua);
void OpenDynamicAsset(engine::lua::LuaState& lua);
void OpenMoreGameManagerScript(engine::lua::LuaState& lua);

}  // namespace hub
