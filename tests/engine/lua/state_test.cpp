/*
 * Tests a Lua state from the C++ side: running code, loading modules, calling functions, quitting
 * and closing. Scripts leave their results in globals, which the tests read back, while failures
 * are looked for both in the return value and in the engine log. Module tests feed the loader from
 * loose files in a temporary folder and from packs held in memory. The os.exit tests compare the
 * status that reaches the player with a value set beforehand. The last two tests close the state
 * during a call and while C++ still holds references into it.
 */
#include "tests/engine/lua/LuaFixture.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/FileLoader.hpp"
#include "engine/lua/ProtectedCall.hpp"

#include <gmock/gmock.h>

#include <map>

namespace {

using engine::LogType;
using engine::lua::FileLoader;
using hub::test::WriteFile;

// Scripts in memory, as a script pack holds them.
class MemoryPack : public engine::lua::ScriptPack {
public:
    explicit MemoryPack(std::map<std::string, std::string> assets, int* reads = nullptr)
        : assets_(std::move(assets)), reads_(reads) {}
    // Matches the full asset name exactly, including case and the `.lua.bytes` ending. An unknown
    // name gives nullopt, which is distinct from a script with no text.
    std::optional<std::string> ReadText(std::string_view name) override {
        if (reads_) ++*reads_;
        auto it = assets_.find(std::string(name));
        if (it == assets_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> assets_;
    int* reads_;
};

class State : public hub::test::LuaFixture {};

TEST_F(State, ScriptErrorsAreLoggedWithTheirTracebackAndTheStateGoesOn) {
    // The leading `@` tells Lua that the chunk name is a file name, so messages begin with
    // "Comm/Boom.lua:1:". `outer` calls `inner` as a statement and not as a tail call, which keeps
    // its frame in the traceback.
    EXPECT_FALSE(lua->DoString("local function inner() error('exploded') end\nlocal function outer() inner() end\nouter()",
                               "@Comm/Boom.lua"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Comm/Boom.lua:1: exploded"));
    EXPECT_TRUE(log.Contains("stack traceback:"));
    EXPECT_TRUE(log.Contains("in function 'outer'"));
    EXPECT_THAT(LastError(), ::testing::HasSubstr("exploded"));

    // Error values that are not strings are described, not lost.
    EXPECT_FALSE(Run("error({})"));
    EXPECT_TRUE(log.Contains("(error object is a table value)"));

    // A syntax error fails before any code runs, yet it is logged with chunk and line just as a
    // runtime error is. The assignment after it shows that the state is still usable.
    EXPECT_FALSE(Run("this is not lua"));
    EXPECT_TRUE(log.Contains(LogType::Error, "test:1:"));
    ASSERT_TRUE(Run("fine = 1"));
    EXPECT_EQ(Global<int>("fine"), 1);
}

TEST_F(State, RequireOfAMissingModuleFailsWithTheNotFoundReport) {
    // From C++ a failed require gives an invalid reference and a log entry. From Lua the same
    // failure is raised, so pcall receives the report. The dots of the module name become slashes
    // for the file lookup.
    EXPECT_FALSE(lua->Require("Missing.Module").IsValid());
    EXPECT_TRUE(log.Contains(LogType::Error, "module 'Missing.Module' not found"));
    EXPECT_TRUE(log.Contains("no script 'Missing/Module.lua' in the script loader"));
    ASSERT_TRUE(Run("ok, err = pcall(require, 'Other.Missing')"));
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_THAT(Global<std::string>("err"), ::testing::HasSubstr("module 'Other.Missing' not found"));
}

TEST_F(State, TheLoaderReadsLooseFilesFromItsSearchPathsThenPacksByTheNamingRule) {
    WriteFile(temp / "scripts" / "Tools" / "Loose.lua", "return 'loose'");
    WriteFile(temp / "scripts" / "Both.lua", "return 'loose wins'");
    FileLoader& loader = lua->Loader();
    loader.AddSearchPath((temp / "scripts").string());
    loader.SetBundleMode(true);
    // The pack key comes from the folders: `Comm.Sub.Deep` is looked up in `lua_comm_sub` as
    // `Deep.lua.bytes`, and `Top`, which has no folder, in plain `lua`. `Both` exists as a loose
    // file and in a pack, which shows that the search paths are tried first.
    loader.AddPack("lua_comm_sub", std::make_unique<MemoryPack>(std::map<std::string, std::string>{
                                       {"Deep.lua.bytes", "return 'from pack'"}}));
    loader.AddPack("lua", std::make_unique<MemoryPack>(std::map<std::string, std::string>{
                              {"Top.lua.bytes", "return 'top'"}, {"Both.lua.bytes", "return 'pack'"}}));
    // dofile and loadfile follow the same lookup as require, with slashes in place of dots and
    // with the extension optional. A missing file makes loadfile return nil and a message, which
    // the last line keeps.
    ASSERT_TRUE(Run(R"(
        loose = require 'Tools.Loose'
        deep = require 'Comm.Sub.Deep'
        top = require 'Top'
        both = require 'Both'
        viaDofile = dofile('Comm/Sub/Deep.lua')
        viaLoadfile = loadfile('Top')()
        local f, e = loadfile('Nope.lua')
        loadfileMissing = f == nil and e
    )")) << LastError();
    EXPECT_EQ(Global<std::string>("loose"), "loose");
    EXPECT_EQ(Global<std::string>("deep"), "from pack");
    EXPECT_EQ(Global<std::string>("top"), "top");
    EXPECT_EQ(Global<std::string>("both"), "loose wins");
    EXPECT_EQ(Global<std::string>("viaDofile"), "from pack");
    EXPECT_EQ(Global<std::string>("viaLoadfile"), "top");
    EXPECT_EQ(Global<std::string>("loadfileMissing"), "cannot open Nope.lua");

    // Without bundle mode the packs are not consulted.
    loader.SetBundleMode(false);
    EXPECT_FALSE(loader.ReadFile("Top.lua").has_value());
}

TEST_F(State, ScriptNamesCannotLeaveTheScriptTree) {
    // Placed next to the script folder, so a name that climbed one level would find a real file
    // and the test would notice.
    WriteFile(temp / "secret.lua", "return 'secret'");
    std::filesystem::create_directories(temp / "scripts");
    lua->Loader().AddSearchPath((temp / "scripts").string());
    // `a/../../secret` goes down one level and up two, so it ends outside although it does not
    // begin with `..`. The others are absolute, carry a drive letter, or have no file name at the
    // end.
    for (const char* name : {"../secret.lua", "/etc/passwd", "a/../../secret", "C:/x.lua", "", "dir/"}) {
        EXPECT_FALSE(lua->Loader().ReadFile(name).has_value()) << name;
    }
    EXPECT_FALSE(lua->DoFile("../secret.lua"));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot open ../secret.lua"));
    ASSERT_TRUE(Run("ok, err = pcall(dofile, '../secret.lua')"));
    EXPECT_FALSE(Global<bool>("ok"));
}

TEST_F(State, PackNamingRules) {
    struct Case {
        const char* file;
        const char* key;
        const char* asset;
    };
    // Folders are put in lower case and joined to `lua` with underscores, while the file name
    // keeps its case: `SubApp/UI/Panel.lua` gives `lua_subapp_ui` and `Panel.lua.bytes`. The
    // extension may be left out, as the first two rows show.
    const Case cases[] = {
        {"Comm/Main.lua", "lua_comm", "Main.lua.bytes"},
        {"Comm/Main", "lua_comm", "Main.lua.bytes"},
        {"Main.lua", "lua", "Main.lua.bytes"},
        {"SubApp/UI/Panel.lua", "lua_subapp_ui", "Panel.lua.bytes"},
        {"StageKit/Profiler", "lua_stagekit", "Profiler.lua.bytes"},
    };
    for (const auto& c : cases) {
        const auto name = FileLoader::Normalise(c.file);
        // Normalise can refuse a name, so the result is checked before it is dereferenced.
        ASSERT_TRUE(name) << c.file;
        EXPECT_EQ(FileLoader::PackKeyFor(*name), c.key) << c.file;
        EXPECT_EQ(FileLoader::AssetNameFor(*name), c.asset) << c.file;
    }
}

TEST_F(State, ModulesRegisteredOnFirstRequireAndBuiltinModulesAsAFallback) {
    int opened = 0;
    // The opener fills in the global table, and require then returns the value found under the
    // module's dotted name. A second require gives the same table without calling the opener
    // again, hence a count of one.
    lua->AddLazyModule("Late.Thing", [&opened](engine::lua::LuaState& state) {
        ++opened;
        ASSERT_TRUE(state.DoString("Late = Late or {}; Late.Thing = {answer = 42}"));
    });
    ASSERT_TRUE(Run("before = Late == nil"));
    EXPECT_TRUE(Global<bool>("before"));
    ASSERT_TRUE(Run("answer = require('Late.Thing').answer; again = require('Late.Thing') == Late.Thing"));
    EXPECT_EQ(Global<int>("answer"), 42);
    EXPECT_TRUE(Global<bool>("again"));
    EXPECT_EQ(opened, 1);

    lua->AddBuiltinModule("Kit.Builtin", "return {from = 'builtin'}");
    ASSERT_TRUE(Run("from = require('Kit.Builtin').from"));
    EXPECT_EQ(Global<std::string>("from"), "builtin");
    // A script of that name in the content wins over the built-in one.
    lua->Unload("Kit.Builtin");
    lua->Loader().SetBundleMode(true);
    lua->Loader().AddPack("lua_kit", std::make_unique<MemoryPack>(std::map<std::string, std::string>{
                                         {"Builtin.lua.bytes", "return {from = 'content'}"}}));
    ASSERT_TRUE(Run("from = require('Kit.Builtin').from"));
    EXPECT_EQ(Global<std::string>("from"), "content");
}

TEST_F(State, AListOfObjectsArrivesAsAnArrayWithNilForTheDead) {
    // The list has a hole at index 2. Lua may report the length of such a table as 1 or 3, so the
    // script asks just for at least 1 and reads the entries by index.
    ASSERT_TRUE(Run("function Names(list) return #list >= 1, list[1]:Name(), list[2] == nil, list[3]:Name() end"));
    auto& a = engine::SceneObject::Create("a");
    auto& b = engine::SceneObject::Create("b");
    // The middle entry stands for an object that is gone. It must keep its place as nil, or `b`
    // would move from index 3 to 2.
    const engine::Value args[] = {engine::Value(engine::ObjectRefList{{a.GetInstanceId()}, {engine::kNoInstance}, {b.GetInstanceId()}})};
    auto results = lua->CallFunction("Names", args);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 4u);
    EXPECT_EQ(*(*results)[1].Plain().AsString(), "a");
    EXPECT_EQ(*(*results)[2].Plain().AsBool(), true);
    EXPECT_EQ(*(*results)[3].Plain().AsString(), "b");
}

TEST_F(State, FunctionsAreFoundByDottedNameAndCalledWithResults) {
    ASSERT_TRUE(Run("Util = {Math = {}}; function Util.Math.Add(a, b) return a + b, 'sum' end"));
    // An integer and a float are passed together: 2 + 3.5 gives 5.5, and the second return value
    // arrives as the next result.
    const engine::Value args[] = {engine::Value(2), engine::Value(3.5)};
    auto results = lua->CallFunction("Util.Math.Add", args);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_DOUBLE_EQ(*(*results)[0].Plain().AsFloat(), 5.5);
    EXPECT_EQ(*(*results)[1].Plain().AsString(), "sum");

    // One lookup fails at the last part of the name and the other at the first. Both give an empty
    // result instead of indexing nil.
    EXPECT_FALSE(lua->CallFunction("Util.Math.Missing"));
    EXPECT_FALSE(lua->CallFunction("Nothing.At.All"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Lua function Util.Math.Missing does not exist"));
    EXPECT_FALSE(lua->GetFunction("Util.Math.Missing", false).IsValid());
}

TEST_F(State, PrintGoesToTheEngineLog) {
    ASSERT_TRUE(Run("print('hello', 1, nil, true)"));
    EXPECT_TRUE(log.Contains(LogType::Info, "hello\t1\tnil\ttrue"));
}

TEST_F(State, OsExitAsksThePlayerToQuitAndEndsTheScriptQuietly) {
    // Entries from before are dropped, so the error check below sees what os.exit itself causes.
    log.Clear();
    // Run reports false because the chunk did not reach its end, although nothing is logged as an
    // error. The status follows the argument: 3 as given, false as 1, and no argument as 0.
    EXPECT_FALSE(Run("reached = 'before'; os.exit(3); reached = 'after'"));
    EXPECT_EQ(player->QuitRequested(), 3);
    EXPECT_EQ(Global<std::string>("reached"), "before");
    EXPECT_FALSE(log.Contains(LogType::Error, ""));
    EXPECT_FALSE(Run("os.exit(false)"));
    EXPECT_EQ(player->QuitRequested(), 1);
    EXPECT_FALSE(Run("os.exit()"));
    EXPECT_EQ(player->QuitRequested(), 0);
}

TEST_F(State, OsExitEndsTheScriptWhereverItIsCalled) {
    struct Case {
        const char* name;
        const char* code;
    };
    // In plain Lua, pcall, xpcall and coroutines stop an error from going further. The exit must
    // pass through each of them, and through C++ when a delegate or routine made the call. The
    // xpcall handler must not run either, which `handled` records.
    const Case cases[] = {
        {"pcall", "pcall(os.exit, 4); reached = true"},
        {"pcall of a function", "local ok = pcall(function() os.exit(4) end); reached = true"},
        {"xpcall", "xpcall(function() os.exit(4) end, function(e) handled = true; return e end); reached = true"},
        {"plain coroutine", "coroutine.resume(coroutine.create(function() os.exit(4) end)); reached = true"},
        {"wrapped coroutine", "pcall(coroutine.wrap(function() os.exit(4) end)); reached = true"},
        {"routine started by the script", "Routine.Start(function() os.exit(4) end); reached = true"},
        {"delegate called by C++", "g = Test.Kit.Gadget.New('pen', 1); g.onFire = function() os.exit(4) end; g:Fire(1); reached = true"},
        {"nested pcall in a coroutine",
         "coroutine.resume(coroutine.create(function() pcall(pcall, os.exit, 4); reachedInside = true end)); reached = true"},
    };
    for (const Case& c : cases) {
        // Puts the status back to 0, so the 4 checked below has to come from this case and not
        // from the one before.
        player->Quit(0);
        ASSERT_TRUE(Run("reached, reachedInside, handled = false, false, false"));
        log.Clear();
        EXPECT_FALSE(Run(c.code)) << c.name;
        EXPECT_EQ(player->QuitRequested(), 4) << c.name;
        EXPECT_FALSE(Global<bool>("reached")) << c.name;
        EXPECT_FALSE(Global<bool>("reachedInside")) << c.name;
        EXPECT_FALSE(Global<bool>("handled")) << c.name;
        EXPECT_FALSE(log.Contains(LogType::Error, "")) << c.name;
    }
    // Errors other than os.exit are still caught as before.
    ASSERT_TRUE(Run("ok, message = pcall(error, 'plain'); after = true"));
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_TRUE(Global<bool>("after"));
}

TEST_F(State, OsExitReadsItsStatusByLuasRules) {
    struct Case {
        const char* code;
        int status;
    };
    // Strings count when Lua can convert them to a number: spaces around it are accepted, and
    // '0x10' is read as hexadecimal 16.
    for (const Case& c : {Case{"os.exit('6')", 6}, Case{"os.exit(' 7 ')", 7}, Case{"os.exit('0x10')", 16},
                          Case{"os.exit(2.0)", 2}, Case{"os.exit(true)", 0}, Case{"os.exit(nil)", 0}}) {
        // A start value of 99 tells a real status of 0, as from true or nil, apart from no request
        // at all.
        player->Quit(99);
        EXPECT_FALSE(Run(c.code)) << c.code;
        EXPECT_EQ(player->QuitRequested(), c.status) << c.code;
    }
    player->Quit(99);
    log.Clear();
    // Text that is not a number is an argument error. It is logged, and 99 stays in place because
    // no quit was requested.
    EXPECT_FALSE(Run("os.exit('six')"));
    EXPECT_EQ(player->QuitRequested(), 99);
    EXPECT_TRUE(log.Contains(LogType::Error, "bad argument #1 to 'exit'"));
}

TEST_F(State, JsonModulesAreRegisteredAsCjsonAndCjsonSafe) {
    lua->OpenCJson();
    // The plain module raises on broken input, so pcall sees it fail, while the `safe` one returns
    // nil. The round trip encodes a nested array and expects its second element back.
    ASSERT_TRUE(Run(R"(
        local json = require 'cjson'
        local t = json.decode('{"name":"pen","sizes":[1,2,3]}')
        name, third = t.name, t.sizes[3]
        roundTrip = json.decode(json.encode({a = {1, 2}})).a[2]
        safeResult = require('cjson.safe').decode('{broken')
        ok = pcall(json.decode, '{broken')
    )")) << LastError();
    EXPECT_EQ(Global<std::string>("name"), "pen");
    EXPECT_EQ(Global<int>("third"), 3);
    EXPECT_EQ(Global<int>("roundTrip"), 2);
    EXPECT_FALSE(Global<bool>("ok"));
    // The comparison with nil is made in Lua, so that C++ reads a definite boolean.
    ASSERT_TRUE(Run("safeNil = safeResult == nil"));
    EXPECT_TRUE(Global<bool>("safeNil"));
}

TEST_F(State, DisposingDuringACallClosesOnceTheCallReturns) {
    // Dispose is called while the chunk is still running. Closing at once would remove the Lua
    // stack beneath it, so the state waits until the outermost call has returned.
    hub::test::hook = [this] { lua->Dispose(); };
    // The script goes on to its end; the state closes when the call is over.
    EXPECT_TRUE(Run("Test.Hook(); finished = true"));
    hub::test::hook = nullptr;
    EXPECT_FALSE(lua->IsOpen());
    EXPECT_FALSE(lua->Globals().IsValid());
    // A closed state refuses further code with false.
    EXPECT_FALSE(Run("x = 1"));
}

TEST_F(State, ReferencesOutliveTheirStateSafely) {
    ASSERT_TRUE(Run("t = {value = 7}; f = function() return 1 end"));
    engine::lua::LuaTable table = lua->GetTable("t");
    engine::lua::LuaFunction function = lua->GetFunction("f");
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetAs<int>("value"), 7);
    // Destroys the state while two references into it are alive. From here their calls must report
    // failure without touching it, and so must their destructors at the end of the test.
    lua.reset();
    EXPECT_FALSE(table.IsValid());
    EXPECT_FALSE(table.GetAs<int>("value").has_value());
    EXPECT_FALSE(function.Call());
    engine::lua::LuaTable copy = table;  // copying a dead reference is fine too
    EXPECT_FALSE(copy.IsValid());
}

}  // namespace
