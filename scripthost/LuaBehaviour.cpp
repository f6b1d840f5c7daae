/*
 * Turns the object's lifecycle events into calls of global script functions. OnCreate has to come
 * first: it sets _name and loads the script, and CallGlobal does nothing while _name is empty.
 * Each event then picks its runtime through one of two helpers, depending on whether it may start
 * one.
 */
#include "scripthost/LuaBehaviour.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/LuaManager.hpp"
#include "scripthost/ScriptPath.hpp"

namespace hub {

template <class... Args>
void LuaBehaviour::CallGlobal(engine::lua::LuaState* lua, std::string_view function, const Args&... args) const {
    if (_name.empty() || !lua || !lua->IsOpen()) return;
    // With _name "Shop" and function "Start" this looks up "Shop.Start". The lookup is repeated on
    // every call, so a function that the script replaces later is the one that runs.
    engine::lua::LuaFunction target = lua->GetFunction(_name + "." + std::string(function), false);
    if (target.IsValid()) target.Call(args...);
}

engine::lua::LuaState* LuaBehaviour::RuntimeStartingOne() {
    LuaManager* manager = LuaManager::Instance();
    return manager ? manager->Lua() : nullptr;
}

engine::lua::LuaState* LuaBehaviour::RuntimeIfAny() {
    // The existence test must come first, because Instance() would start a runtime.
    return LuaManager::RuntimeExists() ? LuaManager::Instance()->Lua() : nullptr;
}

void LuaBehaviour::OnCopied(const engine::Component& original, const engine::CopyMap& map) {
    const auto& source = static_cast<const LuaBehaviour&>(original);
    // If the source has no list object, this component keeps the one it was built with.
    if (source.assetsRef) assetsRef = std::make_shared<AssetsRef>(AssetsRef::CopyOf(*source.assetsRef, map));
}

void LuaBehaviour::CollectReferences(std::vector<engine::InstanceId>& into) const {
    Behaviour::CollectReferences(into);
    if (assetsRef) assetsRef->CollectReferences(into);
}

void LuaBehaviour::OnCreate() {
    // Comes before the path test, so a component without a script also starts the runtime.
    engine::lua::LuaState* lua = RuntimeStartingOne();
    if (luaPath.empty()) return;
    // Set before the state is checked, so later events still attempt their calls if loading was
    // skipped here.
    _name = ScriptFileName(luaPath);
    if (!lua || !lua->IsOpen()) return;
    // The module's value is not kept: this style works through global functions.
    LoadScriptClass(*lua, luaPath, _name, useRequireLua);
    CallGlobal(RuntimeIfAny(), "Awake", &GetSceneObject(), assetsRef);
}

void LuaBehaviour::OnEnabled() {
    // CallGlobal tests the name too, but its argument is evaluated first; without this test a
    // component with no script would start a runtime.
    if (!_name.empty()) CallGlobal(RuntimeStartingOne(), "OnEnable");
}

void LuaBehaviour::OnStartStep() {
    if (!_name.empty()) CallGlobal(RuntimeStartingOne(), "Start");
}

void LuaBehaviour::OnDisabled() { CallGlobal(RuntimeIfAny(), "OnDisable"); }

void LuaBehaviour::OnDestroyed() { CallGlobal(RuntimeIfAny(), "OnDestroy"); }

void LuaBehaviour::CallLuaFun(std::string_view luaFunc) { CallGlobal(RuntimeIfAny(), luaFunc); }

void LuaBehaviour::CSCallLuaFun(const engine::lua::ScriptArg& param) { CallGlobal(RuntimeIfAny(), "OnCSCall", param); }

}  // namespace hub
