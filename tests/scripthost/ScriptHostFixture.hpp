#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/lua/LuaState.hpp"
#include "scripthost/LuaManager.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <map>
#include <string>

namespace hub::test {

// A player on a virtual clock with the script packs of a test in the persistent data
// folder's "lua" folder, where the runtime looks for them.
class ScriptHostFixture : public PlayerFixture {
protected:
    ScriptHostFixture() { player->Clock().fixedTimeStep = 1000.0; }
    void TearDown() override;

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
};

}  // namespace hub::test
