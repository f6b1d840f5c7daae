/*
 * Fills a fresh Lua state with what scripts can reach, by calling one opener after another on it.
 * OpenScriptSurface is the full path: host component types, the JSON library, the engine's
 * bindings, and last OpenProgramBindings for the program's own classes. The order matters, because
 * a class that names a base is registered after that base, so a new opener belongs below the ones
 * it builds on.
 */
#include "scripthost/ProgramBindings.hpp"

#include "engine/anim/AnimBindings.hpp"
#include "engine/audio/lua/AudioBindings.hpp"
#include "engine/input/InputBindings.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/packs/lua/PackBindings.hpp"
#include "engine/physics/lua/PhysicsBindings.hpp"
#include "engine/render/lua/RenderBindings.hpp"
#include "engine/tween/lua/TweenBindings.hpp"
#include "engine/ui/events/UiEventBindings.hpp"
#include "engine/ui/lua/UiBindings.hpp"
#include "engine/ui/text/lua/UiTextBindings.hpp"
#include "engine/ui/widgets/UiWidgetBindings.hpp"
#include "interaction/InteractionBindings.hpp"
#include "scripthost/ScriptHostTypes.hpp"

namespace hub {

void OpenScriptSurface(engine::lua::LuaState& lua) {
    // Takes no Lua state: it fills the engine's type registry, which is not tied to one state, so
    // it runs again for each state opened here.
    RegisterScriptHostTypes();
    lua.OpenCJson();
    engine::lua::OpenEngineBindings(lua);
    engine::lua::OpenAnimator(lua);
    engine::lua::OpenParticleSystem(lua);
    engine::lua::OpenInput(lua);
    engine::lua::OpenRender(lua);
    engine::lua::OpenAudio(lua);
    engine::lua::OpenPacks(lua);
    engine::lua::OpenTween(lua);
    engine::lua::OpenPhysics(lua);
    engine::lua::OpenUi(lua);
    engine::lua::OpenUiEvents(lua);
    engine::lua::OpenUiWidgets(lua);
    engine::lua::OpenUiText(lua);
    OpenProgramBindings(lua);
}

void OpenProgramBindings(engine::lua::LuaState& lua) {
    OpenLuaHelper(lua);
    OpenLuaManager(lua);
    OpenLuaBehaviour(lua);
    // Has to stay above the collision 3D, collision 2D and render openers, since each of them
    // registers its class with LuaComponent as the base.
    OpenLuaComponent(lua);
    OpenLuaCollision3DComponent(lua);
    OpenLuaCollision2DComponent(lua);
    OpenLuaRenderComponent(lua);
    OpenLuaUGUIComponent(lua);
    OpenLuaUGUIDragerComponent(lua);
    OpenLuaUGUIPointerAndDragerComponent(lua);
    OpenEventTriggerListener(lua);
    OpenLuaAnimatorComponent(lua);
    OpenInteractionBindings(lua);
    OpenSystemDelegates(lua);
    OpenPERMISSION(lua);
    OpenAnalyticsSDKScript(lua);
    OpenSQLite(lua);
    OpenResManager(lua);
    OpenDynamicAsset(lua);
    OpenAudioManager(lua);
    OpenInternalSDKManagerScript(lua);
    OpenNewsBlastScript(lua);
    OpenShareControllerScript(lua);
    OpenRateToolScript(lua);
    OpenRuntimePermissionScript(lua);
    OpenAdsManagerScript(lua);
    OpenMoreGameManagerScript(lua);
    OpenIOSNative(lua);
    OpenAppConst(lua);
    OpenPoolManager(lua);
    OpenAssetsRef(lua);
    OpenAssetBundleManager(lua);
    OpenUtil(lua);
    OpenBesizerUtil(lua);
    OpenAppUpdateAndDownloader(lua);
    OpenModuleManager(lua);
    OpenGlobalManager(lua);
    OpenPluginManager(lua);
    OpenPuloMessenger(lua);
}

}  // namespace hub
