/*
 * Follows the script manager through its whole life: starting the runtime, registering packs,
 * running the entry script and Main, driving Update each frame, and closing. Tests write packs
 * before Start, because the entry script is read during it, and then observe the result through
 * Lua globals, captured log lines or the manager's own accessors. Script failures are expected to
 * become log lines while the runtime stays usable. Close ends the runtime but not the manager
 * object, so a fresh start needs that object destroyed first.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/core/ProcessStores.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/lua/ClassAgreement.hpp"
#include "engine/lua/FrameDriver.hpp"
#include "scripthost/LuaComponent.hpp"
#include "shell/Util.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace {

using engine::LogType;
using hub::LuaComponent;
using hub::LuaManager;

// The top-level print runs when the chunk is loaded, the other two when their functions are
// called. Each leaves a distinct log line, so both order and number of calls can be read from the
// log.
constexpr const char* kMain = R"lua(
print('entry script ran')
function Main() print('Main called') end
function Update() print('tick') end
)lua";

class Manager : public hub::test::ScriptHostFixture {};

TEST_F(Manager, StartingRunsTheEntryScriptThenMainOnOnePersistentNamedObject) {
    WriteScriptPack("Comm", {{"Main", kMain}});
    LuaManager& manager = Start();
    engine::SceneObject& object = manager.GetSceneObject();
    EXPECT_EQ(object.Name(), "[LuaManager]");
    EXPECT_EQ(object.GetScene(), &player->Scenes().PersistentScene());
    EXPECT_TRUE(LuaManager::IsInited());
    EXPECT_TRUE(LuaManager::RuntimeExists());
    const int entry = LogIndex("entry script ran");
    // This check comes first because an absent line has a negative index, which would make the
    // comparison below pass for the wrong reason.
    ASSERT_GE(entry, 0);
    EXPECT_GT(LogIndex("Main called"), entry);

    // The per-frame driver sits on the manager's object and calls Update every frame.
    ASSERT_NE(object.GetComponent<engine::lua::FrameDriver>(), nullptr);
    // No frame has run since Start, so three frames must give exactly three ticks.
    Frames(3);
    EXPECT_EQ(log.Count("tick"), 3u);

    // A second manager gives way: its object goes, the runtime is not started again.
    auto& intruder = engine::SceneObject::Create("intruder");
    intruder.AddComponent<LuaManager>();
    // The handle can still be asked after the object is destroyed, when the intruder reference may
    // no longer be used.
    const engine::Handle<engine::SceneObject> watch(&intruder);
    Frames(1);
    EXPECT_FALSE(watch.IsAlive());
    EXPECT_EQ(LuaManager::Instance(), &manager);
    EXPECT_EQ(log.Count("entry script ran"), 1u);
}

TEST_F(Manager, JsonModulesArePreloadedAsCjsonAndCjsonSafe) {
    Start();
    // Lua arrays count from 1, so index 2 of [1, 2] is the value 2. The safe variant answers
    // broken input with nil instead of raising an error, which would have made the whole script
    // fail.
    ASSERT_TRUE(Run(R"(
        local json = require 'cjson'
        second = json.decode('[1, 2]')[2]
        fromLoaded = package.loaded['cjson'] == json
        safeNil = require('cjson.safe').decode('{broken') == nil
    )")) << Lua().LastError();
    EXPECT_EQ(Global<int>("second"), 2);
    EXPECT_TRUE(Global<bool>("fromLoaded"));
    EXPECT_TRUE(Global<bool>("safeNil"));
}

TEST_F(Manager, TheStartPacksAreRegisteredInOrderAndMissingOnesAreSkippedSilently) {
    WriteScriptPack("Comm", {{"Main", "x = 1"}});
    WriteScriptPack("", {{"Top", "return 'top'"}});
    WriteScriptPack("Math", {{"Vec", "return 'vec'"}});
    WriteScriptPack("Misc", {{"Any", "return 'any'"}});
    LuaManager& manager = Start();
    // The expected order is the manager's own: Comm was written first above and is still
    // registered last. No pack was written for lua_system, so its key must be absent without a
    // word in the log.
    EXPECT_THAT(LoadedPackNames(), ::testing::ElementsAre("lua.kbnd", "lua_math.kbnd", "lua_misc.kbnd", "lua_comm.kbnd"));
    for (const char* key : {"lua", "lua_math", "lua_misc", "lua_comm"}) EXPECT_TRUE(manager.Loader()->HasPack(key)) << key;
    EXPECT_FALSE(manager.Loader()->HasPack("lua_system"));
    EXPECT_THAT(manager.Loader()->SearchPaths(), ::testing::Contains(hub::Util::DataPath() + "lua"));
    EXPECT_FALSE(log.Contains(LogType::Error, ""));
    EXPECT_FALSE(log.Contains(LogType::Warning, ""));
    ASSERT_TRUE(Run("top, vec = require 'Top', require 'Math.Vec'"));
    EXPECT_EQ(Global<std::string>("top"), "top");
    EXPECT_EQ(Global<std::string>("vec"), "vec");
}

TEST_F(Manager, FailuresOfTheEntryScriptAreLoggedAndTheRuntimeGoesOn) {
    struct Case {
        const char* name;
        const char* main;
        const char* logged;
    };
    const Case cases[] = {
        {"syntax error", "local x = = 1", "Comm/Main.lua:1:"},
        {"error in the script", "local t = nil\nlocal y = t.field", "Comm/Main.lua:2: attempt to index"},
        {"error in Main", "function Main() error('main failed') end", "main failed"},
        {"no Main at all", "plain = true", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScriptPack("Comm", {{"Main", c.main}});
        log.Clear();
        LuaManager& manager = Start();
        if (c.logged) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.logged));
        } else {
            EXPECT_FALSE(log.Contains(LogType::Error, ""));
        }
        EXPECT_TRUE(LuaManager::RuntimeExists());
        EXPECT_NE(manager.GetSceneObject().GetComponent<engine::lua::FrameDriver>(), nullptr);
        // Shows that the Lua state still executes code after the failure, not just that it exists.
        ASSERT_TRUE(Run("afterwards = 1"));
        // Each case needs a start from nothing. Close ends the runtime, but the manager object
        // would remain the current instance and the next Start would meet it. It is destroyed
        // immediately because no frame runs between the cases to carry out a deferred destruction.
        manager.Close();
        engine::DestroyImmediate(manager.GetSceneObject());
        engine::ProcessStores::ReleaseAll();
    }
}

TEST_F(Manager, ScriptsFindEngineComponentsByTheirTypeNames) {
    Start();
    // A new object has its transform as first component, so asking for the base name Component
    // yields that same transform. The transform is not a Behaviour, hence the nil for that name.
    // Looking up SetParent proves that the value carries the methods of the transform class.
    ASSERT_TRUE(Run(R"(
        local object = Engine.SceneObject.New('holder')
        local transform = object:GetComponent('Transform')
        sameTransform = transform ~= nil and transform == object:GetTransform()
        transformClass = transform ~= nil and transform.SetParent ~= nil
        firstComponent = object:GetComponent('Component') == transform
        noBehaviour = object:GetComponent('Behaviour') == nil
    )")) << Lua().LastError();
    EXPECT_TRUE(Global<bool>("sameTransform"));
    EXPECT_TRUE(Global<bool>("transformClass")) << "the script sees a transform, not a bare component";
    EXPECT_TRUE(Global<bool>("firstComponent"));
    EXPECT_TRUE(Global<bool>("noBehaviour"));
}

TEST_F(Manager, EveryComponentClassScriptsSeeAgreesWithReflection) {
    Start();
    EXPECT_THAT(engine::lua::ReflectionDisagreements(), ::testing::IsEmpty());
    // Script-bound behaviours are behaviours to reflection, so messages and lookups by the
    // base name reach them.
    for (const char* name : {"LuaManager", "LuaBehaviour", "LuaComponent", "LuaUGUIPointerAndDragerComponent", "Animator"}) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        // Ends the test here when the name is unknown, before the pointer is used below.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsA("Behaviour"));
    }
}

TEST_F(Manager, AMissingEntryScriptIsReportedAsNotFound) {
    // No Comm pack was written. The start still completes, with one error for the entry script and
    // a runtime that can be used, which is why other tests may call Start without any pack.
    Start();
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot open Comm/Main.lua"));
    EXPECT_TRUE(LuaManager::RuntimeExists());
}

TEST_F(Manager, FilesModulesAndStringsRunThroughTheLoader) {
    WriteScriptPack("Comm", {{"Main", "loaded = {}"}, {"Tool", "loaded[#loaded + 1] = 'tool'; return {name = 'tool'}"}});
    LuaManager& manager = Start();
    // DoFile runs the chunk without recording it as a loaded module. The RequireFile that follows
    // therefore runs it a second time, and the table created by Main ends up with two entries.
    manager.DoFile("Comm/Tool.lua");
    engine::lua::LuaTable module = manager.RequireFile("Comm.Tool");
    ASSERT_TRUE(module.IsValid());
    EXPECT_EQ(module.GetAs<std::string>("name"), "tool");
    // A missing module gives an invalid table and an error line; the caller has to test IsValid
    // before using the result.
    EXPECT_FALSE(manager.RequireFile("Comm.Missing").IsValid());
    EXPECT_TRUE(log.Contains(LogType::Error, "module 'Comm.Missing' not found"));
    ASSERT_TRUE(Run("count = #loaded"));
    EXPECT_EQ(Global<int>("count"), 2);  // once by DoFile, once by the require

    manager.DoLuaString("fromString = 'yes'", "=chunk");
    EXPECT_EQ(Global<std::string>("fromString"), "yes");
    // A chunk name that begins with an equals sign is shown by Lua as it stands without that sign,
    // so the message starts with named chunk:1: and not with a quoted piece of the source.
    manager.DoLuaString("error('inside')", "=named chunk");
    EXPECT_TRUE(log.Contains(LogType::Error, "named chunk:1: inside"));
    EXPECT_TRUE(log.Contains("stack traceback:"));
}

TEST_F(Manager, CallFunctionFindsFunctionsByDottedNameAndReturnsTheirResults) {
    WriteScriptPack("Comm", {{"Main", "Calc = {Deep = {}}; function Calc.Deep.Add(a, b) return a + b, 'done' end"}});
    LuaManager& manager = Start();
    const engine::Value args[] = {engine::Value(2), engine::Value(5)};
    // The name is resolved step by step from the globals through Calc and Deep. The results keep
    // the order of the Lua return: 2 + 5 gives 7 first, then the string.
    auto results = manager.CallFunction("Calc.Deep.Add", args);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].Plain().AsInt(), 7);
    EXPECT_EQ((*results)[1].Plain().AsString(), "done");
    // An empty result means that the call failed, which differs from a function that returned no
    // values. The log line carries the full dotted name.
    EXPECT_FALSE(manager.CallFunction("Calc.Deep.Missing"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Calc.Deep.Missing"));

    // The same from Lua, with an array of arguments.
    ASSERT_TRUE(Run("local r = Hostkit.LuaManager.Instance:CallFunction('Calc.Deep.Add', {1, 2}); sum, n = r[1], #r"));
    EXPECT_EQ(Global<int>("sum"), 3);
    EXPECT_EQ(Global<int>("n"), 2);
}

TEST_F(Manager, LuaGCCollectsUnreachableValues) {
    Start();
    // A table with weak values does not keep them alive. Nothing else refers to the inner table,
    // so a full collection must empty the slot.
    ASSERT_TRUE(Run("weak = setmetatable({}, {__mode = 'v'}); weak[1] = {}"));
    ASSERT_TRUE(Run("before = weak[1] ~= nil"));
    EXPECT_TRUE(Global<bool>("before"));
    LuaManager::Instance()->LuaGC();
    ASSERT_TRUE(Run("after = weak[1] == nil"));
    EXPECT_TRUE(Global<bool>("after"));
}

TEST_F(Manager, OnlySingleSceneLoadsReachOnLevelWasLoaded) {
    WriteScriptPack("Comm", {{"Main", "function OnLevelWasLoaded(name) print('level ' .. name) end"}});
    // The scenes are registered with empty builders, since the test needs only their names and the
    // load events.
    player->Scenes().Register("Menu", [](engine::Scene&) {});
    player->Scenes().Register("Overlay", [](engine::Scene&) {});
    LuaManager& manager = Start();
    // An additive load leaves the current scenes in place and must not be announced to scripts.
    // The load of Menu below uses the default mode, which replaces them.
    player->Scenes().LoadSceneNow("Overlay", engine::LoadSceneMode::Additive);
    EXPECT_FALSE(log.Contains("level Overlay"));
    player->Scenes().LoadSceneNow("Menu");
    EXPECT_EQ(log.Count("level Menu"), 1u);
    // The manager survived the single load; once closed it forwards nothing.
    manager.Close();
    // The log was not cleared, so a count that stays at 1 shows that this second load was not
    // forwarded.
    player->Scenes().LoadSceneNow("Menu");
    EXPECT_EQ(log.Count("level Menu"), 1u);
}

TEST_F(Manager, CloseTakesTheRuntimeDownAndTheNextInstanceStartsAFreshOne) {
    WriteScriptPack("Comm", {{"Main", kMain}});
    LuaManager& manager = Start();
    Frames(1);
    ASSERT_EQ(log.Count("tick"), 1u);
    ASSERT_FALSE(LoadedPackNames().empty());

    // From here on the accessors return null, so anything that keeps using the manager must check
    // them first.
    manager.Close();
    EXPECT_EQ(manager.Lua(), nullptr);
    EXPECT_EQ(manager.Loader(), nullptr);
    EXPECT_FALSE(LuaManager::RuntimeExists());
    EXPECT_TRUE(LuaManager::IsInited());  // the object stays until the loading page destroys it
    EXPECT_TRUE(LoadedPackNames().empty());
    manager.Close();  // a second close is harmless
    // The driver is gone together with the runtime, so these two frames add no tick to the one
    // counted before.
    Frames(2);
    EXPECT_EQ(log.Count("tick"), 1u);
    EXPECT_EQ(manager.GetSceneObject().GetComponent<engine::lua::FrameDriver>(), nullptr);
    EXPECT_FALSE(hub::Util::CallMethod("Anything", "At").has_value());

    // Destroy takes effect during the next frame, so a frame has to pass before IsInited turns
    // false and Start can create a new manager.
    engine::Destroy(manager.GetSceneObject());
    Frames(1);
    EXPECT_FALSE(LuaManager::IsInited());
    LuaManager& fresh = Start();
    EXPECT_TRUE(fresh.Lua() && fresh.Lua()->IsOpen());
    // The log covers both lives of the runtime: one line from the first start and one from the
    // second.
    EXPECT_EQ(log.Count("entry script ran"), 2u);
    EXPECT_EQ(log.Count("Main called"), 2u);
    Frames(1);
    EXPECT_EQ(log.Count("tick"), 2u);
}

TEST_F(Manager, ClosingWhileComponentsAndDelegatesHoldReferencesLeavesNothingDangling) {
    WriteScriptPack("Comm", {{"Main", RecorderMain("function Callback(v) Record('callback', v) end")}});
    WriteScriptPack("Game", {{"Holder", R"lua(
        local Holder = {}
        Holder.__index = Holder
        function Holder.New() return setmetatable({}, Holder) end
        function Holder:OnDestroy() print('holder destroyed') end
        function Holder:Shutdown()
            Hostkit.LuaManager.Instance:Close()
            -- The state closes once this call is over; the script itself runs to its end.
            print('after close')
        end
        return Holder
    )lua"}});
    Start();
    auto& holder = Attach<LuaComponent>("Game/Holder");
    ASSERT_TRUE(holder.luaTable().IsValid());
    // Three kinds of reference are taken while the runtime is open: the component's own table, a
    // separate copy of its handle, and a function wrapped in a std::function. All of them outlive
    // the state and must notice that it has closed.
    engine::lua::LuaFunction function = Lua().GetFunction("Callback");
    std::function<void(int)> delegate = engine::lua::LuaDelegate<void, int>(function);
    engine::lua::LuaTable table = holder.luaTable();
    // Proves that the delegate works before the close, so its later silence can be put down to the
    // close alone.
    delegate(1);
    ASSERT_EQ(Calls(), "callback 1");

    // The script closes the runtime from inside one of its own methods.
    holder.CallLuaFun("Shutdown");
    EXPECT_TRUE(log.Contains("after close"));
    EXPECT_FALSE(LuaManager::RuntimeExists());
    EXPECT_FALSE(table.IsValid());
    EXPECT_FALSE(holder.luaTable().IsValid());
    log.Clear();
    delegate(2);  // skipped, and said so
    EXPECT_TRUE(log.Contains(LogType::Warning, "closed"));
    // The script's OnDestroy would print a line, but its table is no longer valid. Destroying the
    // object must neither call into the closed state nor log an error.
    engine::Destroy(holder.GetSceneObject());
    Frames(2);
    EXPECT_FALSE(log.Contains("holder destroyed"));
    EXPECT_FALSE(log.Contains(LogType::Error, ""));
}

class Profiler : public hub::test::ScriptHostFixture {};

TEST_F(Profiler, AttachingTwiceRequiresTheModuleOnceDetachingLetsTheNextAttachRequireIt) {
    // The module prints once per load, so the log tells a new require from a cached one. The
    // comparison with P shows that start and stop receive the module itself as self; print puts a
    // tab between its arguments, hence the tab in the expected lines.
    WriteScriptPack("StageKit", {{"Profiler", R"lua(
        print('profiler module loaded')
        local P = {}
        function P.start(self) print('profiler start', self == P) end
        function P.stop(self) print('profiler stop', self == P) end
        return P
    )lua"}});
    LuaManager& manager = Start();
    manager.AttachProfiler();
    manager.AttachProfiler();
    EXPECT_TRUE(manager.ProfilerAttached());
    EXPECT_EQ(log.Count("profiler module loaded"), 1u);
    EXPECT_EQ(log.Count("profiler start\ttrue"), 1u);

    // The second call finds nothing attached, so stop is logged once only.
    manager.DetachProfiler();
    manager.DetachProfiler();
    EXPECT_FALSE(manager.ProfilerAttached());
    EXPECT_EQ(log.Count("profiler stop\ttrue"), 1u);

    // Attaching after a detach loads the module again, so both counts rise from 1 to 2. This time
    // the call goes through the Lua binding.
    ASSERT_TRUE(Run("Hostkit.LuaManager.Instance:AttachProfiler()"));
    EXPECT_EQ(log.Count("profiler module loaded"), 2u);
    EXPECT_EQ(log.Count("profiler start\ttrue"), 2u);
}

TEST_F(Profiler, WithoutContentTheBuiltInProfilerSamplesCallsUntilDetached) {
    LuaManager& manager = Start();
    // Defined before the profiler is attached and called exactly five times afterwards, so the
    // expected number of calls is known.
    ASSERT_TRUE(Run("function Busy() local s = 0 for i = 1, 100 do s = s + i end return s end"));
    manager.AttachProfiler();
    ASSERT_TRUE(Run("for i = 1, 5 do Busy() end"));
    // The counter starts at 0, so a profile without an entry for Busy fails the comparison with 5
    // instead of leaving the global nil. The key is searched for the name because it may hold more
    // than that.
    ASSERT_TRUE(Run(R"(
        busyCalls = 0
        for key, entry in pairs(Binding.GetProfilerData()) do
            if key:find('Busy') then busyCalls = entry.calls end
        end
    )"));
    EXPECT_EQ(Global<int>("busyCalls"), 5);
    manager.DetachProfiler();
    // next returns nil for a table without entries, so this shows that detaching also drops the
    // collected samples.
    ASSERT_TRUE(Run("empty = next(Binding.GetProfilerData()) == nil"));
    EXPECT_TRUE(Global<bool>("empty"));
}

}  // namespace
