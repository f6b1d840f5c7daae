#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Value;
using engine::Vector3;

// Writes down every contact message its object receives, with the fixed step it came in.
class ContactLog : public engine::Behaviour {
public:
    void OnPhysicsStep() override { ++step; }
    void Note(const char* what, const Value& other) {
        const auto ref = other.AsObject();
        entries.push_back(std::string(what) + "@" + std::to_string(step));
        if (ref) others.push_back(ref->id);
        if (destroyOnEnter && std::string(what) == "enter") engine::DestroyImmediate(GetSceneObject());
    }
    void CollisionEnter(Value other) { Note("enter", other); }
    void CollisionStay(Value) { ++stays; }
    void CollisionExit(Value other) { Note("exit", other); }
    void TriggerEnter(Value other) { Note("enter", other); }
    void TriggerStay(Value) { ++stays; }
    void TriggerExit(Value other) { Note("exit", other); }

    int step = 0;
    int stays = 0;
    bool destroyOnEnter = false;
    std::vector<std::string> entries;
    std::vector<engine::InstanceId> others;
};

class Contacts : public hub::test::PlayerFixture {
protected:
    Contacts() {
        engine::RegisterPhysicsTypes();
        engine::TypeRegistry::Register<ContactLog, engine::Behaviour>("ContactLog")
            .Method("OnCollisionEnter", &ContactLog::CollisionEnter)
            .Method("OnCollisionStay", &ContactLog::CollisionStay)
            .Method("OnCollisionExit", &ContactLog::CollisionExit)
            .Method("OnTriggerEnter", &ContactLog::TriggerEnter)
            .Method("OnTriggerStay", &ContactLog::TriggerStay)
            .Method("OnTriggerExit", &ContactLog::TriggerExit);
    }
    void Steps(int count) { Frames(count, 0.02); }
};

TEST_F(Contacts, ABodyPassingThroughATriggerGetsEnterStaysAndExitOnceEachOnBothSides) {
    auto& gate = SceneObject::Create("gate");
    auto& gateBox = gate.AddComponent<engine::BoxCollider>();
    gateBox.isTrigger = true;
    auto& gateLog = gate.AddComponent<ContactLog>();

    auto& ball = SceneObject::Create("ball");
    ball.GetTransform().SetPosition({-2, 0, 0});
    auto& ballShape = ball.AddComponent<engine::SphereCollider>();
    ballShape.radius = 0.25f;
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.drag = 0.0f;
    body.SetVelocity({5, 0, 0});  // 0.1 a step: touches from x = -0.75 to 0.75
    auto& ballLog = ball.AddComponent<ContactLog>();

    Steps(50);
    EXPECT_GT(ball.GetTransform().Position().x, 2.0f);  // a trigger does not stop it
    for (ContactLog* log : {&gateLog, &ballLog}) {
        ASSERT_EQ(log->entries.size(), 2u) << log->GetSceneObject().Name();
        // It reaches the gate in the 13th step (x = -0.7) and leaves it in the 28th (x = 0.8).
        EXPECT_EQ(log->entries[0], "enter@13");
        EXPECT_EQ(log->entries[1], "exit@28");
        EXPECT_EQ(log->stays, 14);
    }
    EXPECT_EQ(gateLog.others.front(), ballShape.GetInstanceId());
    EXPECT_EQ(ballLog.others.front(), gateBox.GetInstanceId());
}

TEST_F(Contacts, AnObjectDestroyingItselfInItsOwnEnterLeavesTheOtherSideAnExit) {
    auto& floor = SceneObject::Create("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {10, 1, 10};
    auto& floorLog = floor.AddComponent<ContactLog>();

    auto& crate = SceneObject::Create("crate");
    crate.GetTransform().SetPosition({0, 1, 0});
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<engine::Rigidbody>();
    crate.AddComponent<ContactLog>().destroyOnEnter = true;
    engine::Handle<SceneObject> crateHandle(&crate);

    Steps(60);
    EXPECT_FALSE(crateHandle.IsAlive());
    ASSERT_EQ(floorLog.entries.size(), 2u);
    EXPECT_EQ(floorLog.entries[0].substr(0, 6), "enter@");
    EXPECT_EQ(floorLog.entries[1].substr(0, 5), "exit@");
    EXPECT_EQ(floorLog.stays, 0);
}

}  // namespace
