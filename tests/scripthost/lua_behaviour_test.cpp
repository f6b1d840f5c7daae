/*
 * Tests LuaBehaviour, which forwards component lifecycle steps to functions in a global Lua table
 * named like the script file. Attach activates an object with the script path set, which runs
 * Awake and OnEnable at once, while Start waits for a frame. The panel functions record their
 * names, so a joined string shows which steps ran and in what order. Other tests cover calls by
 * name, script errors, a runtime that is gone, and copied objects.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "scripthost/LuaBehaviour.hpp"

#include "engine/core/ObjectCopy.hpp"
#include "engine/core/Transform.hpp"

namespace {

using engine::LogType;
using hub::LuaBehaviour;
using hub::LuaManager;

// A module of global functions named like its file, as this binding style expects.
constexpr const char* kPanel = R"lua(
Panel = {}
function Panel.Awake(go, refs) Record('Awake', go:Name(), refs ~= nil) end
function Panel.OnEnable() Record('OnEnable') end
function Panel.Start() Record('Start') end
function Panel.OnDisable() Record('OnDisable') end
function Panel.OnDestroy() Record('OnDestroy') end
function Panel.Refresh() Record('Refresh') end
function Panel.OnCSCall(param) Record('OnCSCall', param) end
)lua";

class Behaviour : public hub::test::ScriptHostFixture {
protected:
    // The packs are written before anything touches LuaManager::Instance, which starts the
    // runtime.
    void SetUp() override {
        WriteScriptPack("Comm", {{"Main", RecorderMain()}});
        WriteScriptPack("UI", {{"Panel", kPanel}});
    }
};

TEST_F(Behaviour, ForwardsTheLifecycleToTheModulesGlobalFunctions) {
    auto& behaviour = Attach<LuaBehaviour>("UI/Panel", true, "panel");
    EXPECT_EQ(behaviour.ScriptName(), "Panel");
    Frames(1);
    behaviour.SetEnabled(false);
    // Destroy takes effect with the next frame, so Frames(1) is needed before OnDestroy shows up.
    // OnDisable already ran through SetEnabled and is not repeated.
    engine::Destroy(behaviour.GetSceneObject());
    Frames(1);
    EXPECT_EQ(Calls(), "Awake panel true,OnEnable,Start,OnDisable,OnDestroy");
}

TEST_F(Behaviour, RunsTheScriptAsAFileWhenNotRequired) {
    Attach<LuaBehaviour>("UI/Panel", false, "panel");
    Frames(1);
    EXPECT_EQ(Calls(), "Awake panel true,OnEnable,Start");
    // Run as a file, the script is not a loaded module.
    ASSERT_TRUE(Run("notLoaded = package.loaded['UI/Panel'] == nil and package.loaded['UI.Panel'] == nil"));
    EXPECT_TRUE(Global<bool>("notLoaded"));
}

TEST_F(Behaviour, CallLuaFunAndCSCallLuaFunCallByNameAndSkipMissingFunctionsSilently) {
    auto& behaviour = Attach<LuaBehaviour>("UI/Panel");
    log.Clear();
    behaviour.CallLuaFun("Refresh");
    behaviour.CallLuaFun("NoSuchFunction");
    behaviour.CSCallLuaFun(engine::lua::ScriptArg(std::string("hello")));
    // Start is absent from the list because no frame has run since Attach. The unknown function
    // leaves neither an entry nor a log line.
    EXPECT_EQ(Calls(), "Awake bound true,OnEnable,Refresh,OnCSCall hello");
    EXPECT_TRUE(log.Lines().empty());
    // From Lua, on the component's handle.
    Lua().Globals().Set("behaviour", &behaviour);
    ASSERT_TRUE(Run("behaviour:CallLuaFun('Refresh'); behaviour:CSCallLuaFun(42); path = behaviour.luaPath"));
    EXPECT_EQ(Global<std::string>("path"), "UI/Panel");
    EXPECT_EQ(Calls(), "Awake bound true,OnEnable,Refresh,OnCSCall hello,Refresh,OnCSCall 42");
}

TEST_F(Behaviour, WithoutAScriptNothingIsCalledAndNothingIsLogged) {
    // Starting the runtime first and clearing afterwards removes its start-up lines, so the empty
    // log at the end concerns the component alone.
    Start();
    log.Clear();
    auto& behaviour = Attach<LuaBehaviour>("");
    Frames(1);
    behaviour.CallLuaFun("Refresh");
    engine::Destroy(behaviour.GetSceneObject());
    Frames(1);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Behaviour, ErrorsInEveryLifecycleFunctionAreLoggedAndTheComponentGoesOn) {
    // This replaces the "UI" pack from SetUp and works because no runtime has been started yet.
    // Each function records its name before raising the error, which proves it was entered.
    WriteScriptPack("UI", {{"Faulty", R"lua(
        Faulty = {}
        for _, name in ipairs({'Awake', 'OnEnable', 'Start', 'OnDisable', 'OnDestroy'}) do
            Faulty[name] = function() Record(name); error(name .. ' failed') end
        end
    )lua"}});
    auto& behaviour = Attach<LuaBehaviour>("UI/Faulty");
    // The second frame would reveal a Start that is tried again after its error; the expected list
    // has it once.
    Frames(2);
    behaviour.SetEnabled(false);
    engine::Destroy(behaviour.GetSceneObject());
    Frames(1);
    EXPECT_EQ(Calls(), "Awake,OnEnable,Start,OnDisable,OnDestroy");
    for (const char* name : {"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}) {
        EXPECT_TRUE(log.Contains(LogType::Error, std::string(name) + " failed")) << name;
    }
    // One traceback for each of the five failing functions.
    EXPECT_EQ(log.Count("stack traceback:"), 5u);
}

TEST_F(Behaviour, EnablingWithoutARuntimeStartsOneWhileDisablingAndDestroyingCallNothing) {
    auto& behaviour = Attach<LuaBehaviour>("UI/Panel");
    LuaManager* manager = LuaManager::Instance();
    manager->Close();
    // Close ends the Lua state, but the manager object remains until it is destroyed and a frame
    // has passed. After that IsInited is false.
    engine::Destroy(manager->GetSceneObject());
    Frames(1);
    ASSERT_FALSE(LuaManager::IsInited());

    behaviour.SetEnabled(false);  // no runtime: OnDisable is skipped and none is started
    EXPECT_FALSE(LuaManager::IsInited());
    behaviour.SetEnabled(true);  // OnEnable goes through Instance: a fresh runtime
    ASSERT_TRUE(LuaManager::RuntimeExists());
    // The fresh state ran the entry script only; the module is not loaded there.
    EXPECT_EQ(Calls(), "");
    // The new manager is removed at once, so the behaviour is destroyed with no runtime present,
    // and its destruction must not start another.
    engine::DestroyImmediate(LuaManager::Instance()->GetSceneObject());
    engine::Destroy(behaviour.GetSceneObject());
    Frames(1);
    EXPECT_FALSE(LuaManager::IsInited());
}

}  // namespace

namespace {

TEST_F(Behaviour, ACopyRunsTheSameModuleWithItsOwnRemappedReferences) {
    auto& original = Attach<LuaBehaviour>("UI/Panel", true, "panel");
    auto& child = engine::SceneObject::Create("child");
    child.GetTransform().SetParent(&original.GetTransform());
    auto& outside = engine::SceneObject::Create("outside");
    // One reference points into the copied hierarchy and one outside it, the two cases a copy has
    // to treat differently.
    original.assetsRef->gameObjects = {&child, &outside};
    original.assetsRef->values = {"kept"};
    Frames(1);

    engine::SceneObject& copy = engine::Instantiate(original.GetSceneObject());
    auto* copied = copy.GetComponent<LuaBehaviour>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->luaPath, "UI/Panel");
    // The copy has its own assetsRef object, so changing one list does not affect the other.
    ASSERT_NE(copied->assetsRef, original.assetsRef);
    ASSERT_EQ(copied->assetsRef->gameObjects.size(), 2u);
    // The inner reference now points to the copy's own child, while the outside object is still
    // shared.
    EXPECT_EQ(copied->assetsRef->gameObjects[0].Get(), &copy.GetTransform().Find("child")->GetSceneObject());
    EXPECT_EQ(copied->assetsRef->gameObjects[1].Get(), &outside);
    EXPECT_EQ(copied->assetsRef->values, std::vector<std::string>{"kept"});
    EXPECT_EQ(original.assetsRef->gameObjects[0].Get(), &child);
    Frames(1);
    // The copy goes through Awake, OnEnable and Start by itself, and its object name has " (copy)"
    // appended.
    EXPECT_EQ(Calls(), "Awake panel true,OnEnable,Start,Awake panel (copy) true,OnEnable,Start");
}

}  // namespace
