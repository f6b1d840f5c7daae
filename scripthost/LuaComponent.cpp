/*
 * Ties the component to one script object: OnCreate loads the class, calls its New and keeps the
 * resulting table, and later events call methods on that table. OnCreate stops quietly at the
 * first step that fails, and then Awake is not called. OnDestroyed sends the last event and lets
 * the table go.
 */
#include "scripthost/LuaComponent.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "scripthost/LuaManager.hpp"
#include "scripthost/ScriptPath.hpp"

namespace hub {

// The name alone proves little, because OnCreate sets it before loading and creating the object
// can still fail.
bool LuaComponent::Bound() const { return !_name.empty() && _table.IsValid() && LuaManager::RuntimeExists(); }

void LuaComponent::OnCopied(const engine::Component& original, const engine::CopyMap& map) {
    const auto& source = static_cast<const LuaComponent&>(original);
    // The copy gets lists of its own, remapped through the copy map, so the two components don't
    // share one AssetsRef.
    if (source.assetsRef) assetsRef = std::make_shared<AssetsRef>(AssetsRef::CopyOf(*source.assetsRef, map));
}

void LuaComponent::CollectReferences(std::vector<engine::InstanceId>& into) const {
    Behaviour::CollectReferences(into);
    if (assetsRef) assetsRef->CollectReferences(into);
}

void LuaComponent::OnCreate() {
    // Asked for before the path test, so even a component without a script starts the runtime.
    LuaManager* manager = LuaManager::Instance();
    if (luaPath.empty()) return;
    _name = ScriptFileName(luaPath);
    engine::lua::LuaState* lua = manager ? manager->Lua() : nullptr;
    if (!lua || !lua->IsOpen()) return;
    engine::lua::LuaTable classTable = LoadScriptClass(*lua, luaPath, _name, useRequireLua);
    if (!classTable.IsValid()) return;
    engine::lua::LuaFunction create = classTable.GetFunction("New");
    if (!create.IsValid()) return;
    // New gets no arguments, not even the class table as self.
    auto results = create.CallForResults();
    if (!results || results->empty()) return;
    // Only the first result counts. If it is not a table, the object stays unbound and Awake is
    // skipped.
    _table = results->front().AsTable();
    if (!_table.IsValid()) return;
    // _table is already set here, as the method is called on that object.
    CallMethod("Awake", &GetSceneObject(), assetsRef);
}

void LuaComponent::OnEnabled() {
    // No runtime test here: the object table tells whether the state is still there.
    if (!_name.empty()) CallMethod("OnEnable");
}

void LuaComponent::OnStartStep() {
    if (!_name.empty()) CallMethod("Start");
}

void LuaComponent::OnDisabled() { Forward("OnDisable"); }

void LuaComponent::OnApplicationFocus(bool focused) { Forward("OnApplicationFocus", focused); }

void LuaComponent::OnApplicationPause(bool paused) { Forward("OnApplicationPause", paused); }

void LuaComponent::OnDestroyed() {
    // Must precede the Reset, since OnDestroy is a method of the table being released.
    Forward("OnDestroy");
    _table.Reset();
}

void LuaComponent::CallLuaFun(std::string_view luaFunc) {
    // An unbound component is passed over silently; the warning is for a bound object on which the
    // call did not succeed.
    if (!Bound()) return;
    if (!CallMethod(luaFunc)) {
        engine::Log::Warning(luaPath + ".lua中不能找到" + std::string(luaFunc) + "方法");
    }
}

void LuaComponent::CSCallLuaFun(const engine::lua::ScriptArg& param) {
    if (!Bound()) return;
    if (!CallMethod("OnCSCall", param)) engine::Log::Warning(luaPath + ".lua中不能找到OnCSCall方法");
}

// Returns the object table of the first matching component. A null object, an invalid class or no
// match gives an empty table, so callers must test IsValid().
engine::lua::LuaTable LuaComponent::Get(engine::SceneObject* go, const engine::lua::LuaTable& table) {
    if (!go || !table.IsValid()) return {};
    // The class of an object table is its metatable: the same table means the same class.
    for (LuaComponent* component : go->GetComponents<LuaComponent>()) {
        const engine::lua::LuaTable& object = component->_table;
        // A raw comparison checks for the very same table and runs no __eq metamethod.
        if (object.IsValid() && object.Metatable().RawEquals(table)) return object;
    }
    return {};
}

}  // namespace hub
