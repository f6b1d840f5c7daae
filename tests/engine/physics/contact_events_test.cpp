/*
 * Checks which contact messages the physics world sends to components, in which step, and with
 * which object as the argument. A logging component registers handlers under the message names,
 * and the tests put it on one or both sides of a contact and compare what it wrote down after a
 * known number of steps. Exact step numbers are possible because each frame lasts 0.02 seconds and
 * is taken as one physics step. The scenes cover triggers in 3D and 2D, an object destroyed from
 * within its own handler, sleeping bodies, and receivers that appear in the middle of a contact.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/CircleCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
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
    // Runs before the messages of the same step are delivered, so an entry written in the 13th
    // step reads "@13".
    void OnPhysicsStep() override { ++step; }
    void Note(const char* what, const Value& other) {
        // Keeps the id and not a pointer, so the record can still be compared after the other
        // object is gone. If the argument refers to no object, the entry is written but no id is
        // added.
        const auto ref = other.AsObject();
        entries.push_back(std::string(what) + "@" + std::to_string(step));
        if (ref) others.push_back(ref->id);
        // Has to stay the last statement: it destroys the object together with this component, so
        // no member may be touched afterwards.
        if (destroyOnEnter && std::string(what) == "enter") engine::DestroyImmediate(GetSceneObject());
    }
    void CollisionEnter(Value other) { Note("enter", other); }
    // Stays are only counted, because one arrives per step and their number is what the tests
    // compare.
    void CollisionStay(Value) { ++stays; }
    void CollisionExit(Value other) { Note("exit", other); }
    void TriggerEnter(Value other) { Note("enter", other); }
    void TriggerStay(Value) { ++stays; }
    void TriggerExit(Value other) { Note("exit", other); }
    void TriggerEnter2D(Value other) { Note("enter", other); }
    void TriggerStay2D(Value) { ++stays; }
    void TriggerExit2D(Value other) { Note("exit", other); }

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
        // Messages are matched to methods by these registered names, not by the C++ names. The 2D
        // triggers have names of their own, so a 2D contact cannot be mistaken for a 3D one.
        engine::TypeRegistry::Register<ContactLog, engine::Behaviour>("ContactLog")
            .Method("OnCollisionEnter", &ContactLog::CollisionEnter)
            .Method("OnCollisionStay", &ContactLog::CollisionStay)
            .Method("OnCollisionExit", &ContactLog::CollisionExit)
            .Method("OnTriggerEnter", &ContactLog::TriggerEnter)
            .Method("OnTriggerStay", &ContactLog::TriggerStay)
            .Method("OnTriggerExit", &ContactLog::TriggerExit)
            .Method("OnTriggerEnter2D", &ContactLog::TriggerEnter2D)
            .Method("OnTriggerStay2D", &ContactLog::TriggerStay2D)
            .Method("OnTriggerExit2D", &ContactLog::TriggerExit2D);
    }
    void Steps(int count) { Frames(count, 0.02); }
};

// A ball of radius 0.25 at x = -2 moving at 5 (0.1 a step) through a unit gate at the origin.
struct Passage {
    // Held as plain components so that the 3D and the 2D builder can return the same type. The
    // test needs just their ids.
    engine::Component* gateCollider;
    engine::Component* ballCollider;
};

Passage Build3D(SceneObject& gate, SceneObject& ball) {
    auto& gateBox = gate.AddComponent<engine::BoxCollider>();
    gateBox.isTrigger = true;
    auto& ballShape = ball.AddComponent<engine::SphereCollider>();
    ballShape.radius = 0.25f;
    auto& body = ball.AddComponent<engine::Rigidbody>();
    // Gravity would pull the ball out of the gate's reach and drag would slow it down; with both
    // off it covers exactly 0.1 a step, on which the expected step numbers rest.
    body.useGravity = false;
    body.drag = 0.0f;
    body.SetVelocity({5, 0, 0});
    return {&gateBox, &ballShape};
}

Passage Build2D(SceneObject& gate, SceneObject& ball) {
    auto& gateBox = gate.AddComponent<engine::BoxCollider2D>();
    gateBox.isTrigger = true;
    auto& ballShape = ball.AddComponent<engine::CircleCollider2D>();
    ballShape.radius = 0.25f;
    auto& body = ball.AddComponent<engine::Rigidbody2D>();
    body.gravityScale = 0.0f;
    body.SetVelocity({5, 0});
    return {&gateBox, &ballShape};
}

TEST_F(Contacts, ABodyPassingThroughATriggerGetsEnterStaysAndExitOnceEachOnBothSides) {
    struct Case {
        const char* world;
        Passage (*build)(SceneObject&, SceneObject&);
    };
    for (const Case& c : {Case{"3D", &Build3D}, Case{"2D", &Build2D}}) {
        auto& gate = SceneObject::Create("gate");
        auto& ball = SceneObject::Create("ball");
        ball.GetTransform().SetPosition({-2, 0, 0});
        const Passage passage = c.build(gate, ball);
        auto& gateLog = gate.AddComponent<ContactLog>();
        auto& ballLog = ball.AddComponent<ContactLog>();

        // Fifty steps take the ball from x = -2 to x = 3, well past the gate.
        Steps(50);
        EXPECT_GT(ball.GetTransform().Position().x, 2.0f) << c.world << ": a trigger does not stop it";
        for (ContactLog* log : {&gateLog, &ballLog}) {
            ASSERT_EQ(log->entries.size(), 2u) << c.world << " " << log->GetSceneObject().Name();
            // It reaches the gate in the 13th step (x = -0.7) and leaves it in the 28th (x = 0.8).
            EXPECT_EQ(log->entries[0], "enter@13") << c.world;
            EXPECT_EQ(log->entries[1], "exit@28") << c.world;
            // The gate's half width and the radius add up to 0.75, so they touch while |x| is
            // below that. Step 13 (x = -0.7) brings the enter and step 28 (x = 0.8) the exit,
            // which leaves steps 14 to 27 for stays: 14 of them. The step of the enter does not
            // count as a stay as well.
            EXPECT_EQ(log->stays, 14) << c.world;
        }
        // The argument is the other side's collider, not its object or its body.
        EXPECT_EQ(gateLog.others.front(), passage.ballCollider->GetInstanceId()) << c.world;
        EXPECT_EQ(ballLog.others.front(), passage.gateCollider->GetInstanceId()) << c.world;
        // Clears the pair away so that the 2D round starts with nothing but its own objects.
        engine::DestroyImmediate(gate);
        engine::DestroyImmediate(ball);
    }
}

TEST_F(Contacts, AnObjectDestroyingItselfInItsOwnEnterLeavesTheOtherSideAnExit) {
    auto& floor = SceneObject::Create("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    // A box 1 high centred at y = -0.5 has its top at y = 0, so a unit crate rests on it with its
    // centre at 0.5.
    floor.AddComponent<engine::BoxCollider>().size = {10, 1, 10};
    auto& floorLog = floor.AddComponent<ContactLog>();

    auto& crate = SceneObject::Create("crate");
    crate.GetTransform().SetPosition({0, 1, 0});
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<engine::Rigidbody>();
    crate.AddComponent<ContactLog>().destroyOnEnter = true;
    // The crate's reference is dead once it destroys itself, so the test asks this handle instead.
    // The crate falls 0.5 before it lands, which takes about a third of a second of the 1.2
    // simulated.
    engine::Handle<SceneObject> crateHandle(&crate);

    Steps(60);
    EXPECT_FALSE(crateHandle.IsAlive());
    ASSERT_EQ(floorLog.entries.size(), 2u);
    EXPECT_EQ(floorLog.entries[0].substr(0, 6), "enter@");
    EXPECT_EQ(floorLog.entries[1].substr(0, 5), "exit@");
    // The crate is gone before a second step of contact, so the floor must get its exit without
    // any stay in between.
    EXPECT_EQ(floorLog.stays, 0);
}

TEST_F(Contacts, ABodyAtRestStopsGettingStaysWhenItSleepsAndExitsWhenWokenAway) {
    auto& floor = SceneObject::Create("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {10, 1, 10};
    auto& crate = SceneObject::Create("crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<engine::BoxCollider>();
    auto& body = crate.AddComponent<engine::Rigidbody>();
    auto& log = crate.AddComponent<ContactLog>();
    // Allows up to 300 frames, or 6 seconds, because the exact step in which the body falls asleep
    // does not matter here.
    ASSERT_TRUE(FramesUntil([&] { return body.IsSleeping(); }, 300, 0.02));
    const int stays = log.stays;
    EXPECT_GT(stays, 0);
    Steps(20);
    EXPECT_EQ(log.stays, stays);
    body.SetVelocity({0, 5, 0});  // wakes it and throws it up
    Steps(5);
    // Exactly two entries also proves that falling asleep did not count as leaving: the sole exit
    // comes after the throw.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].substr(0, 5), "exit@");
}

// Hears only stays: a component type the world first met without a receiver of the message.
class LateListener : public engine::Behaviour {
public:
    void Stay(Value) { ++stays; }
    int stays = 0;
};

TEST_F(Contacts, AReceiverAddedOrRegisteredWhileTouchingHearsTheNextStays) {
    auto& floor = SceneObject::Create("floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().size = {10, 1, 10};
    auto& crate = SceneObject::Create("crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.AddComponent<engine::BoxCollider>();
    crate.AddComponent<engine::Rigidbody>();
    // Registered with no methods yet: the crate's components receive nothing at first.
    engine::TypeRegistry::Register<LateListener, engine::Behaviour>("LateListener");
    auto& listener = crate.AddComponent<LateListener>();
    // These steps let the world meet the type while it has no handler. If it kept that answer for
    // good, the method registered below would never be called.
    Steps(3);
    EXPECT_EQ(listener.stays, 0);
    engine::TypeRegistry::Register<LateListener, engine::Behaviour>("LateListener").Method("OnCollisionStay", &LateListener::Stay);
    Steps(3);
    // One stay for each step since the registration, starting with the very next one. The whole
    // test lasts 8 steps, or 0.16 seconds, and relies on the crate staying awake that long,
    // because a sleeping body gets no stays.
    EXPECT_EQ(listener.stays, 3);
    // A receiver of a type already known gets them from its first step on.
    auto& log = floor.AddComponent<ContactLog>();
    Steps(2);
    EXPECT_EQ(log.stays, 2);
}

}  // namespace
