#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/FixedJoint.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SpringJoint.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <limits>
#include <vector>

namespace {

using engine::SceneObject;

class BreakLog : public engine::Behaviour {
public:
    void JointBreak(engine::Value force) {
        ++breaks;
        this->force = static_cast<float>(force.AsFloat().value_or(-1.0));
    }
    int breaks = 0;
    float force = 0.0f;
};

class Joints : public hub::test::PlayerFixture {
protected:
    Joints() {
        engine::RegisterPhysicsTypes();
        engine::TypeRegistry::Register<BreakLog, engine::Behaviour>("JointBreakLog").Method("OnJointBreak", &BreakLog::JointBreak);
    }
    // A box of mass 1 hanging from the world's frame at the origin.
    static SceneObject& Hanging() {
        auto& object = SceneObject::Create("weight");
        object.AddComponent<engine::BoxCollider>();
        object.AddComponent<engine::Rigidbody>();
        return object;
    }
    void Steps(int count) { Frames(count, 0.02); }
};

TEST_F(Joints, AJointHoldsItsBodyUntilPulledHarderThanItsBreakForceThenBreaksOnce) {
    constexpr float kUnbreakable = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        engine::Joint& (*add)(SceneObject&);
        float breakForce;
        bool breaks;
    };
    const std::vector<Case> cases{
        {"fixed", [](SceneObject& o) -> engine::Joint& { return o.AddComponent<engine::FixedJoint>(); }, kUnbreakable, false},
        {"hinge", [](SceneObject& o) -> engine::Joint& { return o.AddComponent<engine::HingeJoint>(); }, kUnbreakable, false},
        {"spring", [](SceneObject& o) -> engine::Joint& {
             auto& spring = o.AddComponent<engine::SpringJoint>();
             spring.spring = 200.0f;
             spring.damper = 1.0f;
             return spring;
         }, kUnbreakable, false},
        {"spring, weaker than the weight", [](SceneObject& o) -> engine::Joint& { return o.AddComponent<engine::SpringJoint>(); },
         5.0f, true},
    };
    for (const Case& c : cases) {
        auto& weight = Hanging();
        auto& log = weight.AddComponent<BreakLog>();
        auto& joint = c.add(weight);
        joint.breakForce = c.breakForce;
        engine::Handle<engine::Joint> handle(&joint);
        Steps(100);
        EXPECT_EQ(log.breaks, c.breaks ? 1 : 0) << c.what;
        EXPECT_EQ(handle.IsAlive(), !c.breaks) << c.what;
        if (c.breaks) {
            EXPECT_FLOAT_EQ(log.force, 5.0f);
            EXPECT_LT(weight.GetTransform().Position().y, -5.0f) << c.what << ": it fell";
        } else {
            EXPECT_GT(weight.GetTransform().Position().y, -0.2f) << c.what << ": it hangs";
        }
        engine::DestroyImmediate(weight);
    }
}

TEST_F(Joints, AReconnectedJointTiesTheNewBody) {
    auto& weight = Hanging();
    weight.GetComponent<engine::Rigidbody>()->useGravity = false;
    auto& joint = weight.AddComponent<engine::FixedJoint>();
    auto& other = SceneObject::Create("other");
    other.GetTransform().SetPosition({0, 0, 3});
    other.AddComponent<engine::BoxCollider>();
    auto& otherBody = other.AddComponent<engine::Rigidbody>();
    otherBody.useGravity = false;
    Steps(5);
    EXPECT_NEAR(weight.GetTransform().Position().x, 0.0f, 1e-4f);
    joint.SetConnectedBody(&otherBody);  // now the weight is tied to a body free to go
    otherBody.SetVelocity({2, 0, 0});
    Steps(25);
    // Tied, the pair moves as one at half the speed (and spins, being pushed off its centre).
    const engine::Vector3 a = weight.GetTransform().Position();
    const engine::Vector3 b = other.GetTransform().Position();
    EXPECT_NEAR((a.x + b.x) / 2.0f, 0.5f, 0.05f);
    EXPECT_NEAR(engine::Vector3::Distance(a, b), 3.0f, 0.05f);
}

}  // namespace
