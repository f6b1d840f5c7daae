/*
 * Checks which engine events each component variant passes on to its Lua object, and in what form.
 * A component is bound to a sink script that records every event method called on it, and the list
 * returned by Calls is compared with the expected sequence. Events arrive by three routes:
 * messages sent by name, direct calls of the typed methods, and real rendering or physics steps.
 * The calls table is reset after the setup and before the events, so the comparison covers only
 * what the test itself raises.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/core/Value.hpp"
#include "scripthost/LuaComponentVariants.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/DistanceJoint2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

#include <vector>

namespace {

using hub::LuaComponent;

// An object whose every event method records its name and arguments (lifecycle ones aside).
constexpr const char* kSink = R"lua(
local Sink = {}
local quiet = {New = true, Awake = true, OnEnable = true, Start = true, OnDisable = true, OnDestroy = true}
function Sink.New()
    return setmetatable({}, {__index = function(_, name)
        if quiet[name] then return nil end
        return function(self, ...) Record(name, ...) end
    end})
end
return Sink
)lua";

class Variants : public hub::test::ScriptHostFixture {
protected:
    void SetUp() override {
        WriteScriptPack("Comm", {{"Main", RecorderMain()}});
        // The sink makes up a recording function for whatever name is looked up, so an event
        // forwarded by mistake is recorded too instead of vanishing. The quiet lifecycle names
        // give nil, which keeps activation out of the record.
        WriteScriptPack("Game", {{"Sink", kSink}});
    }

    // A component of that registered type bound to the sink, on a new object.
    LuaComponent& Bind(const std::string& typeName) {
        auto& object = engine::SceneObject::Create(typeName);
        // The object stays inactive until luaPath is set, so the component first becomes active
        // with its script already named. Adding it to an active object would let it start without
        // a path.
        object.SetActive(false);
        auto* component = dynamic_cast<LuaComponent*>(object.AddComponent(typeName));
        EXPECT_NE(component, nullptr) << typeName;
        component->luaPath = "Game/Sink";
        object.SetActive(true);
        return *component;
    }
};

// What each variant receives as engine messages by method name, and what it must not.
struct Case {
    const char* type;
    // Sent with the string data as argument, so the record reads like OnDrag data.
    std::vector<const char*> withValue;
    // Sent without an argument, so the record is the bare method name.
    std::vector<const char*> withoutValue;
    // Sent in the same way as the first group, but no component on the object may accept them.
    std::vector<const char*> notHandled;
};

const Case kCases[] = {
    {"LuaCollision2DComponent",
     {"OnCollisionEnter2D", "OnCollisionExit2D", "OnCollisionStay2D", "OnTriggerEnter2D", "OnTriggerStay2D",
      "OnTriggerExit2D", "OnJointBreak2D"},
     {},
     {"OnCollisionEnter", "OnTriggerEnter", "OnPointerUp"}},
    {"LuaCollision3DComponent",
     {"OnCollisionEnter", "OnCollisionExit", "OnCollisionStay", "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit",
      "OnJointBreak"},
     {},
     {"OnCollisionEnter2D", "OnJointBreak2D"}},
    {"LuaRenderComponent",
     {},
     {"OnBecameVisible", "OnBecameInvisible", "OnPostRender", "OnPreRender", "OnPreCull", "OnWillRenderObject",
      "OnRenderObject"},
     {"OnPointerDown", "OnCollisionEnter"}},
    {"LuaUGUIComponent",
     {"OnPointerUp", "OnPointerDown", "OnPointerEnter", "OnPointerClick"},
     {},
     {"OnPointerExit", "OnBeginDrag", "OnDrag"}},
    {"LuaUGUIDragerComponent", {"OnBeginDrag", "OnDrag", "OnEndDrag"}, {}, {"OnPointerUp", "OnPointerExit"}},
    {"LuaUGUIPointerAndDragerComponent",
     {"OnPointerUp", "OnPointerDown", "OnPointerEnter", "OnPointerClick", "OnBeginDrag", "OnDrag", "OnEndDrag"},
     {},
     {"OnPointerExit", "OnCollisionEnter"}},
};

TEST_F(Variants, EachVariantForwardsExactlyTheEventsItHandles) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        LuaComponent& component = Bind(c.type);
        engine::SceneObject& object = component.GetSceneObject();
        std::string expected;
        // Builds the same comma-separated form that Calls returns. For the drag variant it ends up
        // as OnBeginDrag data,OnDrag data,OnEndDrag data.
        auto expect = [&expected](const std::string& call) { expected += (expected.empty() ? "" : ",") + call; };
        // Starts each variant with an empty record, so calls made for the previous row do not
        // count.
        ASSERT_TRUE(Run("calls = {}"));
        for (const char* name : c.withValue) {
            // The result is the number of receivers: exactly one component on the object takes the
            // message.
            EXPECT_EQ(object.SendMessage(name, engine::Value("data")), 1) << name;
            expect(std::string(name) + " data");
        }
        for (const char* name : c.withoutValue) {
            EXPECT_EQ(object.SendMessage(name), 1) << name;
            expect(name);
        }
        for (const char* name : c.notHandled) {
            // A missing receiver is the expected outcome here, so the option says that none is
            // required.
            EXPECT_EQ(object.SendMessage(name, engine::Value("data"), engine::SendMessageOptions::DontRequireReceiver), 0)
                << name;
        }
        EXPECT_EQ(Calls(), expected);
    }
}

TEST_F(Variants, TypedDispatchPointsHandTheirDataToLua) {
    // A cast to a reference throws when the type does not match, so a wrongly registered name
    // fails the test here.
    auto& collision = dynamic_cast<hub::LuaCollision3DComponent&>(Bind("LuaCollision3DComponent"));
    auto& render = dynamic_cast<hub::LuaRenderComponent&>(Bind("LuaRenderComponent"));
    auto& pointer = dynamic_cast<hub::LuaUGUIComponent&>(Bind("LuaUGUIComponent"));
    ASSERT_TRUE(Run("calls = {}"));
    collision.OnJointBreak(2.5f);
    // Bind names each object after its component type, which is why the record shows
    // LuaRenderComponent as the name of this scene object.
    collision.OnTriggerEnter(engine::lua::ScriptArg(&render.GetSceneObject()));
    render.OnRenderImage(engine::lua::ScriptArg(std::string("source")), engine::lua::ScriptArg(std::string("target")));
    // Pointer exit reaches Lua only when called explicitly, as a script may do.
    pointer.OnPointerExit(engine::lua::ScriptArg(std::string("explicit")));
    // Makes the component itself a Lua global, so the script can call its event methods directly
    // and pass plain strings.
    Lua().Globals().Set("pointer", &pointer);
    ASSERT_TRUE(Run("pointer:OnPointerExit('from lua'); pointer:OnPointerClick('click')")) << Lua().LastError();
    EXPECT_EQ(Calls(),
              "OnJointBreak 2.5,OnTriggerEnter LuaRenderComponent (SceneObject),OnRenderImage source target,"
              "OnPointerExit explicit,OnPointerExit from lua,OnPointerClick click");
}

TEST_F(Variants, VariantsKeepTheGuardsOfTheBaseClass) {
    auto& pointer = dynamic_cast<hub::LuaUGUIComponent&>(Bind("LuaUGUIComponent"));
    // This component never gets a luaPath, so it has no Lua object to forward to and the event
    // must be dropped.
    auto& unbound = dynamic_cast<hub::LuaUGUIComponent&>(
        engine::SceneObject::Create("unbound").AddComponent<hub::LuaUGUIComponent>());
    ASSERT_TRUE(Run("calls = {}"));
    unbound.OnPointerDown(engine::lua::ScriptArg(1));
    EXPECT_EQ(Calls(), "");
    hub::LuaManager::Instance()->Close();
    log.Clear();
    pointer.OnPointerDown(engine::lua::ScriptArg(1));
    // The component still counts as a receiver after the close, hence the 1, but it forwards
    // nothing. The empty log below shows that this happens without a warning or an error.
    EXPECT_EQ(pointer.GetSceneObject().SendMessage("OnPointerUp", engine::Value(1)), 1);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace

namespace {

// The render path raises its callbacks into the script-bound render component on a renderer's
// object: visible once, the per-camera ones every frame, invisible once.
TEST_F(Variants, TheRenderPathReachesTheLuaRenderComponent) {
    engine::RenderSystem system(*player);
    auto& cameraObject = engine::SceneObject::Create("Camera");
    // Puts the camera ten units before the triangle, which lies in the plane z = 0 and is
    // therefore in view for the first two frames.
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>();
    auto& render = Bind("LuaRenderComponent");
    auto& object = render.GetSceneObject();
    auto& mesh = engine::Mesh::Create("tri");
    const engine::Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.SetVertices(v);
    const int t[] = {0, 1, 2};
    mesh.SetTriangles(t);
    object.AddComponent<engine::MeshFilter>().SetSharedMesh(&mesh);
    object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("m"));
    ASSERT_TRUE(Run("calls = {}"));
    system.RenderFrame();
    system.RenderFrame();
    // At z = -20 the triangle is behind the camera at z = -10, so the third frame must not draw
    // it.
    object.GetTransform().SetPosition({0, 0, -20});
    system.RenderFrame();
    // The first frame gives three calls, with OnBecameVisible after the two drawing callbacks. The
    // second gives just those two, and the third only OnBecameInvisible.
    EXPECT_EQ(Calls(), "OnWillRenderObject,OnRenderObject,OnBecameVisible,OnWillRenderObject,OnRenderObject,"
                       "OnBecameInvisible");
}

}  // namespace

namespace {

// A 2D joint that breaks in a fixed step reaches the script of the collision component on its
// object once, with the joint.
TEST_F(Variants, ABroken2DJointReachesTheLuaCollision2DComponentOnce) {
    auto& weight = Bind("LuaCollision2DComponent").GetSceneObject();
    weight.GetTransform().SetPosition({0, -1, 0});  // a unit below the joint's world point
    weight.AddComponent<engine::BoxCollider2D>();
    weight.AddComponent<engine::Rigidbody2D>();
    auto& joint = weight.AddComponent<engine::DistanceJoint2D>();
    joint.breakForce = 5.0f;  // less than the unit box's weight
    ASSERT_TRUE(Run("calls = {}"));
    // Equal to the frame time passed below, so physics advances along with the frames and the
    // joint gets loaded until it breaks.
    player->Clock().fixedTimeStep = 0.02;  // this fixture's default keeps physics still
    Frames(30, 0.02);
    Lua().Globals().Set("weight", &weight);
    // A joint that still held would keep the box near its starting height of -1. A lower position
    // shows that it really broke, and did not merely send the event.
    ASSERT_TRUE(Run("Record('fell', weight:GetTransform():Position().y < -1)")) << Lua().LastError();
    // Scripts have no class of the joint's own: they see it as a component.
    EXPECT_EQ(Calls(), "OnJointBreak2D  (Component),fell true");
}

}  // namespace
