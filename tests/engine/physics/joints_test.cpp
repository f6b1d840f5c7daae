/*
 * Runs joints in a stepped physics scene and judges them by where the bodies end up. Each test
 * builds a box with a rigid body, ties it with a joint, steps frames and compares position or
 * speed with a value worked out by hand. A small behaviour registered under a message name counts
 * joint breaks. Loops over cases destroy their object at the end of each round, so no weight from
 * one case hangs in the way of the next.
 */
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

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vector3;

class BreakLog : public engine::Behaviour {
public:
    void JointBreak(engine::Value force) {
        ++breaks;
        // The parameter hides the field, hence this->. A value that yields no float is stored as
        // -1, which no expected force here equals.
        this->force = static_cast<float>(force.AsFloat().value_or(-1.0));
    }
    int breaks = 0;
    float force = 0.0f;
};

class Joints : public hub::test::PlayerFixture {
protected:
    Joints() {
        engine::RegisterPhysicsTypes();
        // The message is bound by the string OnJointBreak, not by the C++ method's name, so
        // renaming the string would leave the count at 0.
        engine::TypeRegistry::Register<BreakLog, engine::Behaviour>("JointBreakLog").Method("OnJointBreak", &BreakLog::JointBreak);
    }
    // A box of mass 1 hanging from the world's frame at the origin.
    static SceneObject& Hanging() {
        auto& object = SceneObject::Create("weight");
        object.AddComponent<engine::BoxCollider>();
        object.AddComponent<engine::Rigidbody>();
        return object;
    }
    // Frames last 0.02 s each, so 50 steps make one second.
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
             // The weight's pull of 9.81 stretches this spring by 9.81 / 200 = 0.049. Even a swing
             // to twice that stays above the -0.2 limit checked below.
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
        // The handle is taken while the joint exists; after a break the plain reference must not
        // be used, but the handle can still be asked whether its target lives.
        engine::Handle<engine::Joint> handle(&joint);
        Steps(100);
        EXPECT_EQ(log.breaks, c.breaks ? 1 : 0) << c.what;
        EXPECT_EQ(handle.IsAlive(), !c.breaks) << c.what;
        // The pull of 9.81 exceeds the limit of 5, and the reported force is expected to equal
        // that limit. Two seconds of free fall cover about 19.6 units, so -5 leaves room for the
        // time before the break.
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
    // First the joint ties the weight to the world, which the position check confirms before the
    // connection is changed on the live joint.
    Steps(5);
    EXPECT_NEAR(weight.GetTransform().Position().x, 0.0f, 1e-4f);
    joint.SetConnectedBody(&otherBody);  // now the weight is tied to a body free to go
    otherBody.SetVelocity({2, 0, 0});
    Steps(25);
    // Tied, the pair moves as one at half the speed (and spins, being pushed off its centre).
    const engine::Vector3 a = weight.GetTransform().Position();
    const engine::Vector3 b = other.GetTransform().Position();
    // Two bodies of mass 1 share the momentum 2, so their centre moves at 1; 25 steps are 0.5 s,
    // hence 0.5.
    EXPECT_NEAR((a.x + b.x) / 2.0f, 0.5f, 0.05f);
    EXPECT_NEAR(engine::Vector3::Distance(a, b), 3.0f, 0.05f);
}

TEST_F(Joints, ASpringActsOnlyOutsideItsMinimumAndMaximumDistance) {
    struct Case {
        const char* what;
        bool gravity;
        float minDistance, maxDistance;
        Vector3 velocity;
        float axisValue;  // where the weight ends along y with gravity, else its farthest x (or its speed)
        float tolerance;
        bool speed = false;
    };
    // Spring 50, mass 1: its weight of 9.81 stretches it by 0.196.
    const Case cases[] = {
        {"no slack: hangs stretched by its weight", true, 0, 0, {}, -0.196f, 0.01f},
        {"slack down to 2: hangs below it, stretched", true, 0, 2, {}, -2.196f, 0.01f},
        {"within its slack: moves freely", false, 0, 5, {1, 0, 0}, 1.0f, 0.005f},
        // The spring's energy at its minimum, k d^2 / 2 = 25, adds to the weight's 0.5.
        {"pushed out to its minimum: leaves faster", false, 1, 50, {1, 0, 0}, std::sqrt(51.0f), 0.3f, true},
        // Beyond its maximum it turns the weight back within v / w = 1 / sqrt(50) = 0.141.
        {"pulled back beyond its maximum", false, 0, 0.5f, {1, 0, 0}, 0.641f, 0.02f},
    };
    for (const Case& c : cases) {
        auto& weight = Hanging();
        weight.GetComponent<engine::Rigidbody>()->useGravity = c.gravity;
        auto& spring = weight.AddComponent<engine::SpringJoint>();
        spring.spring = 50.0f;
        // Damping lets the hanging cases settle at their rest length. Without gravity it is zero,
        // because the expected speeds and turning points assume no energy is lost.
        spring.damper = c.gravity ? 5.0f : 0.0f;
        spring.minDistance = c.minDistance;
        spring.maxDistance = c.maxDistance;
        Steps(1);
        weight.GetComponent<engine::Rigidbody>()->SetVelocity(c.velocity);
        float farthest = 0.0f;
        // Six seconds let the swing die out. One second is enough for the others: the weight
        // passes 0.5 after 0.5 s and turns back about 0.22 s later.
        for (int step = 0; step < (c.gravity ? 300 : 50); ++step) {
            Steps(1);
            // The peak is kept because the final position would miss a weight that has already
            // been pulled back.
            farthest = std::max(farthest, std::fabs(weight.GetTransform().Position().x));
        }
        const float found = c.speed     ? weight.GetComponent<engine::Rigidbody>()->Velocity().Magnitude()
                            : c.gravity ? weight.GetTransform().Position().y
                                        : farthest;
        EXPECT_NEAR(found, c.axisValue, c.tolerance) << c.what;
        engine::DestroyImmediate(weight);
    }
}

}  // namespace
