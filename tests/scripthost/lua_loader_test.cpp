/*
 * Exercises how script packs are found, registered and replaced, both when Lua requires a module
 * and when AddBundle is called directly. The packs are written to disk with a known return value
 * in each script, so the value that require yields tells which pack served it. Once a module has
 * been required, Unload has to come before the next require, or the cached result would hide a
 * changed pack.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/core/Application.hpp"
#include "scripthost/LuaLoader.hpp"

#include <gmock/gmock.h>

namespace {

using engine::LogType;
using hub::LuaLoader;

class Loader : public hub::test::ScriptHostFixture {
protected:
    LuaLoader& TheLoader() { return *hub::LuaManager::Instance()->Loader(); }
};

TEST_F(Loader, AScriptWhosePackIsNotRegisteredYetLoadsThatPackOnce) {
    BuildScriptPack("SubApp/Game", {{"Board", "return 'board'"}, {"Piece", "return 'piece'"}});
    Start();
    // The pack is on disk but not among those registered at start; the require below brings it in.
    // The module name without its last part gives the key: SubApp.Game.Board leads to
    // lua_subapp_game.
    ASSERT_FALSE(TheLoader().HasPack("lua_subapp_game"));
    const std::size_t before = LoadedPackNames().size();

    ASSERT_TRUE(Run("board = require 'SubApp.Game.Board'")) << Lua().LastError();
    EXPECT_EQ(Global<std::string>("board"), "board");
    EXPECT_TRUE(TheLoader().HasPack("lua_subapp_game"));
    EXPECT_EQ(LoadedPackNames().size(), before + 1);

    // The second script of that folder is found in the pack already there.
    ASSERT_TRUE(Run("piece = require 'SubApp.Game.Piece'"));
    EXPECT_EQ(Global<std::string>("piece"), "piece");
    EXPECT_EQ(LoadedPackNames().size(), before + 1);
}

TEST_F(Loader, AScriptWhosePackExistsNowhereFailsWithTheNotFoundReportAndRegistersNothing) {
    Start();
    // Taken after Start, so the later comparison shows that a failed lookup leaves no entry
    // behind.
    const std::size_t packs = TheLoader().PackCount();
    EXPECT_FALSE(Run("require 'Nowhere.Thing'"));
    EXPECT_TRUE(log.Contains(LogType::Error, "module 'Nowhere.Thing' not found"));
    EXPECT_FALSE(TheLoader().HasPack("lua_nowhere"));
    EXPECT_EQ(TheLoader().PackCount(), packs);
    // A script missing from a pack that does exist is not found either.
    BuildScriptPack("Tools", {{"Real", "return 1"}});
    EXPECT_FALSE(Run("require 'Tools.Imaginary'"));
    EXPECT_TRUE(log.Contains(LogType::Error, "module 'Tools.Imaginary' not found"));
}

TEST_F(Loader, ASyntaxErrorInsideAScriptPackIsReportedAndTheRuntimeGoesOn) {
    WriteScriptPack("Broken", {{"Bad", "local x = = 1"}, {"Good", "return 'good'"}});
    Start();
    EXPECT_FALSE(Run("require 'Broken.Bad'"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken/Bad.lua:1:"));
    // Good sits in the same pack as the broken script: one script that fails to compile must not
    // make its neighbours unusable.
    ASSERT_TRUE(Run("good = require 'Broken.Good'"));
    EXPECT_EQ(Global<std::string>("good"), "good");
}

TEST_F(Loader, AddBundleRegistersUnderTheLowerCasedKeyAndReplacesTheEarlierPack) {
    BuildScriptPack("Tools", {{"Version", "return 1"}});
    Start();
    TheLoader().AddBundle("LUA/LUA_TOOLS.KBND");
    EXPECT_TRUE(TheLoader().HasPack("lua_tools"));
    ASSERT_TRUE(Run("v = require 'Tools.Version'"));
    EXPECT_EQ(Global<int>("v"), 1);

    BuildScriptPack("Tools", {{"Version", "return 2"}});
    TheLoader().AddBundle("lua/lua_tools.kbnd");
    EXPECT_THAT(LoadedPackNames(), ::testing::Contains("lua_tools.kbnd").Times(1));
    // Lua keeps the result of the first require, so without this the old value 1 would come back
    // even though the pack was replaced.
    Lua().Unload("Tools.Version");
    ASSERT_TRUE(Run("v = require 'Tools.Version'"));
    EXPECT_EQ(Global<int>("v"), 2);

    // A damaged file is an error line; the pack registered before stays.
    hub::test::WriteFile(std::filesystem::path(LuaPacksFolder()) / "lua_tools.kbnd", "not a pack");
    TheLoader().AddBundle("lua/lua_tools.kbnd");
    EXPECT_TRUE(log.Contains(LogType::Error, "lua_tools.kbnd cannot be loaded"));
    // Forces the script to be read anew, so the value 2 comes from the surviving pack and not from
    // the require cache.
    Lua().Unload("Tools.Version");
    ASSERT_TRUE(Run("v = require 'Tools.Version'"));
    EXPECT_EQ(Global<int>("v"), 2);

    // No file in either place: nothing happens.
    log.Clear();
    TheLoader().AddBundle("lua/lua_absent.kbnd");
    EXPECT_FALSE(TheLoader().HasPack("lua_absent"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Loader, OffDeviceTheDataPathComesFirstAndThePersistentFolderSecond) {
    engine::Application::SetPlatform(engine::Platform::Desktop);
    // On desktop the data path is the read-only content folder.
    const auto content = temp / "content" / "lua";
    BuildScriptPack("Tools", {{"Where", "return 'persistent'"}});
    Start();
    // The content folder has no pack yet, so the lookup falls through to the persistent one.
    TheLoader().AddBundle("lua/lua_tools.kbnd");
    ASSERT_TRUE(Run("where = require 'Tools.Where'"));
    EXPECT_EQ(Global<std::string>("where"), "persistent");

    std::filesystem::create_directories(content);
    BuildScriptPack("Tools", {{"Where", "return 'content'"}});
    // Moving this pack and then building another leaves one in each folder with different return
    // values, so the result names the folder that won.
    std::filesystem::rename(std::filesystem::path(LuaPacksFolder()) / "lua_tools.kbnd", content / "lua_tools.kbnd");
    BuildScriptPack("Tools", {{"Where", "return 'persistent again'"}});
    TheLoader().AddBundle("lua/lua_tools.kbnd");
    Lua().Unload("Tools.Where");
    ASSERT_TRUE(Run("where = require 'Tools.Where'"));
    EXPECT_EQ(Global<std::string>("where"), "content");
}

TEST_F(Loader, KeysDropTheFolderAndTheExtension) {
    struct Case {
        const char* bundle;
        const char* key;
    };
    const Case cases[] = {
        {"lua/lua_comm.kbnd", "lua_comm"},
        {"lua/lua.kbnd", "lua"},
        {"LUA/Lua_System_Reflection.KBND", "lua_system_reflection"},
        {"lua_misc.kbnd", "lua_misc"},
    };
    // The key is worked out from the text alone: Start is not called and no pack exists. A name
    // without a folder loses just its extension.
    for (const auto& c : cases) EXPECT_EQ(LuaLoader::KeyOf(c.bundle), c.key) << c.bundle;
}

}  // namespace
