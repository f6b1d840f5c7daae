#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/LuaManager.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hub::test {

// A player on a virtual clock with the script packs of a test in the persistent data
// folder's "lua" folder, where the runtime looks for them.
class ScriptHostFixture : public PlayerFixture {
protected:
    ScriptHostFixture() { player->Clock().fixedTimeStep = 1000.0; }

    // Writes the script pack of a script folder ("" for the top level, "Comm", "SubApp/UI"):
    // each script is stored as name + ".lua.bytes". The sources are not checked.
    void WriteScriptPack(const std::string& folder, const std::map<std::string, std::string>& scripts);
    // The same through the content build tool (which checks the scripts).
    void BuildScriptPack(const std::string& folder, const std::map<std::string, std::string>& scripts);

    // Starts the runtime; the entry script is whatever the packs hold.
    LuaManager& Start() { return *LuaManager::Instance(); }
    engine::lua::LuaState& Lua() { return *LuaManager::Instance()->Lua(); }
    bool Run(const std::string& code) { return Lua().DoString(code, "=test"); }
    template <class T>
    T Global(const std::string& name) {
        auto value = Lua().Globals().GetAs<T>(name);
        EXPECT_TRUE(value.has_value()) << "global " << name << " is missing or has another type";
        return value.value_or(T{});
    }
    std::string LuaPacksFolder() const;

    // A new object carrying a T bound to luaPath. The object starts inactive so that the
    // fields are set before the creation step runs, as a template sets them.
    template <class T>
    T& Attach(const std::string& luaPath, bool useRequire = true, const std::string& name = "bound") {
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        T& component = object.AddComponent<T>();
        component.luaPath = luaPath;
        component.useRequireLua = useRequire;
        object.SetActive(true);
        return component;
    }

    // The calls scripts recorded with the global Record(...) of RecorderMain(), comma-separated.
    std::string Calls();
    // An entry script that defines Record(...), which appends its arguments (as one text joined
    // by blanks) to the global list `calls`; `extra` is appended to the script.
    static std::string RecorderMain(const std::string& extra = "");
    // Where in the log the first line containing `fragment` is; -1 when there is none.
    int LogIndex(std::string_view fragment) const;
    // The loaded asset packs' file names, in load order.
    static std::vector<std::string> LoadedPackNames();
};

}  // namespace hub::test
