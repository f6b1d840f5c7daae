/*
 * Tests LuaComponent, which makes a separate Lua object for each component by calling New on the
 * script's class and sends lifecycle steps to that object. Scripts record their kind and method
 * name, so the joined calls show which object was reached. The tests follow the object table from
 * creation through lookup by class to release, including scripts that give no usable object and
 * runtimes that have closed. The last fixture checks that references held in assetsRef keep assets
 * loaded.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/packs/TextAsset.hpp"
#include "scripthost/LuaBehaviour.hpp"
#include "scripthost/LuaComponent.hpp"

namespace {

using engine::LogType;
using hub::LuaComponent;
using hub::LuaManager;

// Two classes in the object style; Box's methods come through its metatable, Ball inherits
// from Box through a chain of metatables.
constexpr const char* kBox = R"lua(
local Box = {}
Box.__index = Box
function Box.New() return setmetatable({kind = 'box'}, Box) end
function Box:Awake(go, refs) Record(self.kind, 'Awake', go:Name(), refs ~= nil) end
function Box:OnEnable() Record(self.kind, 'OnEnable') end
function Box:Start() Record(self.kind, 'Start') end
function Box:OnDisable() Record(self.kind, 'OnDisable') end
function Box:OnApplicationFocus(flag) Record(self.kind, 'OnApplicationFocus', flag) end
function Box:OnApplicationPause(flag) Record(self.kind, 'OnApplicationPause', flag) end
function Box:OnDestroy() Record(self.kind, 'OnDestroy') end
function Box:Open() Record(self.kind, 'Open') end
function Box:OnCSCall(param) Record(self.kind, 'OnCSCall', param) end
return Box
)lua";

// New puts kind = 'ball' on the instance itself, so methods found in Box still record "ball".
constexpr const char* kBall = R"lua(
local Box = require 'Game.Box'
local Ball = setmetatable({}, {__index = Box})
Ball.__index = Ball
function Ball.New() return setmetatable({kind = 'ball'}, Ball) end
return Ball
)lua";

class Component : public hub::test::ScriptHostFixture {
protected:
    // Both classes go into one pack because Ball requires Game.Box while it loads.
    void SetUp() override {
        WriteScriptPack("Comm", {{"Main", RecorderMain()}});
        WriteScriptPack("Game", {{"Box", kBox}, {"Ball", kBall}});
    }
};

TEST_F(Component, EachObjectGetsItsOwnLuaObjectThatReceivesTheLifecycle) {
    // The table has weak keys, so an entry vanishes once nothing else refers to its key. That
    // makes it a probe for whether the object table is still held.
    ASSERT_TRUE(Start().Lua()->DoString("live = setmetatable({}, {__mode = 'k'})"));
    auto& component = Attach<LuaComponent>("Game/Box", true, "crate");
    EXPECT_EQ(component.ScriptName(), "Box");
    Lua().Globals().Set("crate", &component);
    // The global is cleared after use so that the test's own handle does not stay in the Lua
    // state.
    ASSERT_TRUE(Run("live[crate.luaTable] = true; crate = nil"));
    ASSERT_TRUE(component.luaTable().IsValid());
    Frames(1);
    // Focus and pause are sent while the component is enabled and has run Start; disabling and
    // destroying come last so that each step appears once.
    player->SetApplicationFocus(false);
    player->SetApplicationPause(true);
    component.SetEnabled(false);
    engine::Destroy(component.GetSceneObject());
    Frames(1);
    EXPECT_EQ(Calls(),
              "box Awake crate true,box OnEnable,box Start,box OnApplicationFocus false,box OnApplicationPause true,"
              "box OnDisable,box OnDestroy");
    // The component let go of its object table: once Lua collects, nothing holds it.
    LuaManager::Instance()->LuaGC();
    // Counting with pairs after the collection gives 0 if the component released its table and 1
    // if something still held it.
    ASSERT_TRUE(Run("left = 0; for _ in pairs(live) do left = left + 1 end"));
    EXPECT_EQ(Global<int>("left"), 0);
}

TEST_F(Component, MethodsInheritedThroughTheMetatableAreFound) {
    auto& component = Attach<LuaComponent>("Game/Ball");
    Frames(1);
    // Ball defines no Open, so the call resolves through Ball's metatable to Box and records "ball
    // Open".
    component.CallLuaFun("Open");
    EXPECT_EQ(Calls(), "ball Awake bound true,ball OnEnable,ball Start,ball Open");
}

TEST_F(Component, WithoutRequireTheGlobalTableNamedLikeTheFileIsTheClass) {
    // The script returns nothing, so the class can be found only through the global Lamp, the last
    // part of the path.
    WriteScriptPack("Game", {{"Lamp", R"lua(
        Lamp = {}
        Lamp.__index = Lamp
        function Lamp.New() return setmetatable({}, Lamp) end
        function Lamp:Awake() Record('lamp Awake') end
    )lua"}});
    auto& component = Attach<LuaComponent>("Game/Lamp", false);
    EXPECT_TRUE(component.luaTable().IsValid());
    // No frame has run, and Lamp defines no OnEnable, so Awake is the single entry.
    EXPECT_EQ(Calls(), "lamp Awake");
}

TEST_F(Component, WithoutScriptClassOrNewTheComponentStaysInert) {
    // Three ways to end without an object: a class table that has Awake but no New, a module that
    // is not a table, and a New that returns a string. Awake in the first must not be called,
    // since there is no object for it.
    WriteScriptPack("Game", {{"NoNew", "return {Awake = function() Record('NoNew Awake') end}"},
                             {"NotATable", "return 42"},
                             {"BadNew", "return {New = function() return 'not a table' end}"}});
    // The runtime starts before the loop, so its start-up lines are gone when the log is cleared
    // for the first path.
    Start();
    for (const char* path : {"", "Game/NoNew", "Game/NotATable", "Game/BadNew", "Game/Missing"}) {
        SCOPED_TRACE(path);
        log.Clear();
        auto& component = Attach<LuaComponent>(path);
        Frames(1);
        component.CallLuaFun("Open");
        component.CSCallLuaFun(engine::lua::ScriptArg(1));
        player->SetApplicationFocus(true);
        EXPECT_FALSE(component.luaTable().IsValid());
        // Each component is destroyed before the next round, so events sent to the player later do
        // not reach it.
        engine::Destroy(component.GetSceneObject());
        Frames(1);
        EXPECT_EQ(Calls(), "");
        // An empty path never logs; the others log at most why the script did not load.
        if (std::string(path).empty()) {
            EXPECT_TRUE(log.Lines().empty());
        }
        // This text is part of the missing-method warning. An inert component does not warn,
        // because it has no object on which to look for the method.
        EXPECT_FALSE(log.Contains(LogType::Warning, "中不能找到"));
    }
}

TEST_F(Component, CallLuaFunAndCSCallLuaFunWarnAboutMissingMethods) {
    // The pack is written again with Box kept in it and a class added that has no OnCSCall.
    WriteScriptPack("Game", {{"Box", kBox},
                             {"Plain", "local P = {} P.__index = P function P.New() return setmetatable({}, P) end return P"}});
    auto& component = Attach<LuaComponent>("Game/Box");
    component.CallLuaFun("Open");
    component.CSCallLuaFun(engine::lua::ScriptArg(std::string("payload")));
    // Without a frame Start is missing here; the calls by name do not wait for it.
    EXPECT_EQ(Calls(), "box Awake bound true,box OnEnable,box Open,box OnCSCall payload");

    log.Clear();
    component.CallLuaFun("Close");
    EXPECT_EQ(log.Count("Game/Box.lua中不能找到Close方法"), 1u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Game/Box.lua中不能找到Close方法"));
    auto& missing = Attach<LuaComponent>("Game/Lamp");  // no such script: inert, no warning
    missing.CallLuaFun("Close");
    // The count is still one, the warning from Box, so the component without a script added none.
    EXPECT_EQ(log.Count("中不能找到"), 1u);

    auto& plain = Attach<LuaComponent>("Game/Plain");
    plain.CSCallLuaFun(engine::lua::ScriptArg(1));
    EXPECT_TRUE(log.Contains(LogType::Warning, "Game/Plain.lua中不能找到OnCSCall方法"));
}

TEST_F(Component, ErrorsInEveryLifecycleMethodAreLoggedAndTheComponentGoesOn) {
    // Each method records its name and then raises an error, so the list proves that one failure
    // did not stop the later steps.
    WriteScriptPack("Game", {{"Faulty", R"lua(
        local F = {}
        F.__index = F
        function F.New() return setmetatable({}, F) end
        for _, name in ipairs({'Awake', 'OnEnable', 'Start', 'OnApplicationFocus', 'OnApplicationPause', 'OnDisable',
                               'OnDestroy', 'Open'}) do
            F[name] = function() Record(name); error(name .. ' failed') end
        end
        return F
    )lua"}});
    auto& component = Attach<LuaComponent>("Game/Faulty");
    Frames(2);
    player->SetApplicationFocus(false);
    player->SetApplicationPause(true);
    component.CallLuaFun("Open");
    component.SetEnabled(false);
    engine::Destroy(component.GetSceneObject());
    Frames(1);
    EXPECT_EQ(Calls(), "Awake,OnEnable,Start,OnApplicationFocus,OnApplicationPause,Open,OnDisable,OnDestroy");
    for (const char* name : {"Awake", "OnEnable", "Start", "OnApplicationFocus", "OnApplicationPause", "Open",
                             "OnDisable", "OnDestroy"}) {
        EXPECT_TRUE(log.Contains(LogType::Error, std::string(name) + " failed")) << name;
    }
    // Eight methods fail once each, giving eight tracebacks.
    EXPECT_EQ(log.Count("stack traceback:"), 8u);
}

TEST_F(Component, GetFindsTheObjectMadeFromAClassAmongSeveralComponents) {
    Start();
    auto& object = engine::SceneObject::Create("pair");
    // The object is activated after both paths are set, since both components create their Lua
    // objects at that moment.
    object.SetActive(false);
    auto& box = object.AddComponent<LuaComponent>();
    box.luaPath = "Game/Box";
    auto& ball = object.AddComponent<LuaComponent>();
    ball.luaPath = "Game/Ball";
    object.SetActive(true);

    // The dotted name must lead to the same class table as the path "Game/Box", because Get finds
    // an object by the class it was made from.
    auto boxClass = LuaManager::Instance()->RequireFile("Game.Box");
    auto ballClass = LuaManager::Instance()->RequireFile("Game.Ball");
    // RawEquals compares table identity without metamethods, so this is the very object the
    // component holds, not one that looks like it.
    EXPECT_TRUE(LuaComponent::Get(&object, ballClass).RawEquals(ball.luaTable()));
    EXPECT_TRUE(LuaComponent::Get(&object, boxClass).RawEquals(box.luaTable()));
    // The globals table is a valid table but no component's class, so the result is an invalid
    // reference. A null object gives the same result.
    EXPECT_FALSE(LuaComponent::Get(&object, Lua().Globals()).IsValid());
    EXPECT_FALSE(LuaComponent::Get(nullptr, ballClass).IsValid());

    // The same from Lua, together with the members scripts see on the component.
    Lua().Globals().Set("pair", &object);
    // GetComponent returns the component added first, which is why path and kind belong to Box
    // although Get found Ball. A class without an object reads as nil in Lua.
    ASSERT_TRUE(Run(R"(
        local Ball = require 'Game.Ball'
        found = Hostkit.LuaComponent.Get(pair, Ball).kind
        none = Hostkit.LuaComponent.Get(pair, {}) == nil
        local c = pair:GetComponent('LuaComponent')
        path, required, kind = c.luaPath, c.useRequireLua, c.luaTable.kind
    )")) << Lua().LastError();
    EXPECT_EQ(Global<std::string>("found"), "ball");
    EXPECT_TRUE(Global<bool>("none"));
    EXPECT_EQ(Global<std::string>("path"), "Game/Box");
    EXPECT_TRUE(Global<bool>("required"));
    EXPECT_EQ(Global<std::string>("kind"), "box");
}

TEST_F(Component, AfterTheRuntimeClosedItsComponentsCallNothing) {
    auto& component = Attach<LuaComponent>("Game/Box");
    Frames(1);
    // Close is called without destroying the manager, so the component outlives the Lua state that
    // held its object table.
    LuaManager::Instance()->Close();
    log.Clear();
    component.CallLuaFun("Open");
    player->SetApplicationPause(true);
    component.SetEnabled(false);
    component.SetEnabled(true);  // OnEnable has no runtime test but its object table went with the state
    engine::Destroy(component.GetSceneObject());
    Frames(1);
    // The log was cleared after Close, so silence here covers the call by name, the pause, both
    // enable changes and the destruction.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(LuaManager::RuntimeExists());
}

TEST_F(Component, ObjectsOfAClosedRuntimeStayInertInTheNextOne) {
    auto& component = Attach<LuaComponent>("Game/Box");
    LuaManager* manager = LuaManager::Instance();
    manager->Close();
    // The old manager has to be gone, which takes a frame, before Start can create a new one.
    engine::Destroy(manager->GetSceneObject());
    Frames(1);
    Start();  // a fresh runtime; the old object table does not come back
    component.CallLuaFun("Open");
    player->SetApplicationFocus(false);
    // The new state has run its entry script, so `calls` exists and is empty. The component
    // neither reached the script nor warned about a missing Open.
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(log.Contains(LogType::Warning, "中不能找到"));
}

// No script packs are written in this fixture, since the objects it creates stay inactive.
class Holders : public hub::test::ScriptHostFixture {
protected:
    // An asset that only the component's assetsRef holds; the object stays inactive, so no
    // script runs.
    template <class T>
    void ExpectTheAssetsRefKeepsItsAsset() {
        auto& note = engine::AssetStore::Create<engine::TextAsset>("note", std::vector<std::byte>{});
        // Marking the asset as an orphan leaves it to the sweep, so it survives only while
        // something refers to it.
        engine::AssetStore::MarkOrphan(note.GetInstanceId());
        // The handle observes without keeping the asset loaded: it still exists at the second
        // sweep, after which it reports the asset as gone.
        const engine::Handle<engine::TextAsset> watch(&note);
        auto& object = engine::SceneObject::Create("holder");
        object.SetActive(false);
        T& holder = object.AddComponent<T>();
        holder.assetsRef->textAssets.push_back(watch);

        engine::AssetStore::UnloadUnusedAssets();
        EXPECT_TRUE(watch.IsAlive());
        // Emptying the list before the second sweep is the control: the asset now goes, which
        // shows the list was what had kept it.
        holder.assetsRef->textAssets.clear();
        engine::AssetStore::UnloadUnusedAssets();
        EXPECT_FALSE(watch.IsAlive());
    }
};

TEST_F(Holders, WhatTheAssetsRefListsOutlivesAnUnusedAssetSweep) {
    {
        // Both types share one helper, so the trace names the component type when a check inside
        // it fails.
        SCOPED_TRACE("LuaBehaviour");
        ExpectTheAssetsRefKeepsItsAsset<hub::LuaBehaviour>();
    }
    {
        SCOPED_TRACE("LuaComponent");
        ExpectTheAssetsRefKeepsItsAsset<LuaComponent>();
    }
}

}  // namespace
