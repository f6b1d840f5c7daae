#pragma once

#include "assets/AssetsRef.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/lua/ScriptArg.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace hub {

// Binds a module of global functions to a scene object: with the script file name as `name`,
// it calls name.Awake(sceneObject, assetsRef) at creation, name.OnEnable(), name.Start(),
// name.OnDisable() and name.OnDestroy() on the object's events. Missing functions are skipped.
// OnEnable and Start reach the runtime through LuaManager::Instance(), so they start one when
// none exists; the others are skipped without a runtime.
class LuaBehaviour : public engine::Behaviour {
public:
    std::shared_ptr<AssetsRef> assetsRef = std::make_shared<AssetsRef>();
    bool useRequireLua = true;
    std::string luaPath;

    const std::string& ScriptName() const { return _name; }

    // name.luaFunc(); nothing when it is missing.
    void CallLuaFun(std::string_view luaFunc);
    // name.OnCSCall(param).
    void CSCallLuaFun(const engine::lua::ScriptArg& param);

    // What its assetsRef lists stays alive while it does: reflection does not see that field.
    void CollectReferences(std::vector<engine::InstanceId>& into) const override;
    // A copy gets its own assetsRef lists, remapped into the copied subtree.
    void OnCopied(const engine::Component& original, const engine::CopyMap& map) override;

    void OnCreate() override;
    void OnEnabled() override;
    void OnStartStep() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // Calls name.function(args...) in the runtime `lua` when that function exists.
    template <class... Args>
    void CallGlobal(engine::lua::LuaState* lua, std::string_view function, const Args&... args) const;
    // The runtime through Instance (starting one when none exists), or null.
    static engine::lua::LuaState* RuntimeStartingOne();
    // The runtime when one exists, or null.
    static engine::lua::LuaState* RuntimeIfAny();

    std::string _name;
};

}  // namespace hub
