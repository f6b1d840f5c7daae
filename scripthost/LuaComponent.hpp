#pragma once

#include "assets/AssetsRef.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/LuaRef.hpp"
#include "engine/lua/ScriptArg.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

namespace hub {

// A Lua method name as a template argument (for the message receivers of LuaComponent).
template <std::size_t N>
struct MethodName {
    constexpr MethodName(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT: implicit on purpose
    constexpr std::string_view View() const { return {chars, N - 1}; }
    char chars[N]{};
};

// Binds one Lua object to its scene object. At creation the script `luaPath` gives a class
// table (the module's value, or with useRequireLua off the global table named like the script
// file); its "New" makes the object table, which then receives the object's events as method
// calls: "Awake"(sceneObject, assetsRef), "OnEnable", "Start", "OnDisable",
// "OnApplicationFocus"(flag), "OnApplicationPause"(flag), "OnDestroy". Every call looks the
// method up anew (through the object's metatable) and skips it when missing. Without a script,
// a class table or "New" the component stays inert.
class LuaComponent : public engine::Behaviour {
public:
    // Content fields.
    std::shared_ptr<AssetsRef> assetsRef = std::make_shared<AssetsRef>();
    bool useRequireLua = true;
    std::string luaPath;

    const std::string& ScriptName() const { return _name; }
    const engine::lua::LuaTable& luaTable() const { return _table; }

    // The object table of the first LuaComponent on `go` whose object was made from `table`
    // (its metatable is that class table); an invalid reference when there is none.
    static engine::lua::LuaTable Get(engine::SceneObject* go, const engine::lua::LuaTable& table);

    // Calls the object's method luaFunc(); a missing method is a warning.
    void CallLuaFun(std::string_view luaFunc);
    // Calls the object's "OnCSCall"(param); a missing method is a warning.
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
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    // Receivers of engine messages sent by method name (SendMessage). Each variant registers
    // the ones for the events it handles, so an event it does not handle reaches no Lua method.
    template <MethodName Name>
    void ReceiveMessage() {
        Forward(Name.View());
    }
    template <MethodName Name>
    void ReceiveMessage1(engine::Value value) {
        Forward(Name.View(), engine::lua::ScriptArg(std::move(value)));
    }
    template <MethodName Name>
    void ReceiveMessage2(engine::Value first, engine::Value second) {
        Forward(Name.View(), engine::lua::ScriptArg(std::move(first)), engine::lua::ScriptArg(std::move(second)));
    }

protected:
    // True when the component has a script and an object table and the runtime exists.
    bool Bound() const;
    // Calls a method of the object table with the table first; false when it is missing.
    template <class... Args>
    bool CallMethod(std::string_view method, const Args&... args) const {
        return _table.CallMethod(method, args...) != engine::lua::LuaTable::MethodCall::Missing;
    }
    // The guarded forwarding of one engine event to the method of the same name.
    template <class... Args>
    void Forward(std::string_view method, const Args&... args) const {
        if (Bound()) CallMethod(method, args...);
    }

private:
    std::string _name;
    engine::lua::LuaTable _table;
};

}  // namespace hub
