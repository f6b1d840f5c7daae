/*
 * Checks that the 2D joints hold their constraints, drive a motor, break under load and can be
 * tied to another body. Each test makes unit boxes of mass 1, adds a joint, runs a known number of
 * 0.02 second steps and compares position and angle with values worked out by hand. Joints without
 * a connected body are fixed to a point of the world. Settings are made right after a joint is
 * added and before the first step, so the simulation starts from them.
 */
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/DistanceJoint2D.hpp"
#include "engine/physics/FixedJoint2D.hpp"
#include "engine/physics/HingeJoint2D.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/SpringJoint2D.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using engine::SceneObject;
using engine::Vector2;

class BreakLog2D : public engine::Behaviour {
public:
    void JointBreak(engine::Value joint) {
        // Notes the id because the joint is destroyed after it breaks, and appends it so that a
        // second message for the same joint would show up.
        if (auto ref = joint.AsObject()) joints.push_back(ref->id);
    }
    std::vector<engine::InstanceId> joints;
};

class Joints2D : public hub::test::PlayerFixture {
protected:
    Joints2D() {
        engine::RegisterPhysicsTypes();
        engine::TypeRegistry::Register<BreakLog2D, engine::Behaviour>("JointBreakLog2D")
            .Method("OnJointBreak2D", &BreakLog2D::JointBreak);
    }
    // A unit box (mass 1) free to move at `at`.
    static SceneObject& Box(const char* name, Vector2 at) {
        auto& object = SceneObject::Create(name);
        object.GetTransform().SetPosition({at.x, at.y, 0});
        object.AddComponent<engine::BoxCollider2D>();
        object.AddComponent<engine::Rigidbody2D>();
        return object;
    }
    static Vector2 At(const SceneObject& object) {
        const engine::Vector3 p = object.GetTransform().Position();
        return {p.x, p.y};
    }
    static float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
    // The object's turn in degrees, -180 to 180.
    static float Angle(const SceneObject& object) {
        const float z = object.GetTransform().EulerAngles().z;
        // Brings angles above 180 to the negative side: 330 becomes -30, so a clockwise swing can
        // be compared with a negative limit.
        return z > 180.0f ? z - 360.0f : z;
    }
    void Steps(int count) { Frames(count, 0.02); }
};

TEST_F(Joints2D, EachJointKeepsItsConstraintAgainstGravityAndMotion) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> add;  // on a box at (2, 0), pinned to the world at the origin
        std::function<void(const SceneObject&)> check;
    };
    const std::vector<Case> cases{
        {"distance: a rod of the length found",
         [](SceneObject& o) { o.AddComponent<engine::DistanceJoint2D>(); },
         [](const SceneObject& o) {
             // Only the length is checked, because the box swings about the origin like a pendulum
             // and its position keeps changing.
             EXPECT_NEAR(Length(At(o)), 2.0f, 0.02f);
         }},
        {"spring of frequency 0: rigid",
         [](SceneObject& o) { o.AddComponent<engine::SpringJoint2D>().frequency = 0.0f; },
         [](const SceneObject& o) { EXPECT_NEAR(Length(At(o)), 2.0f, 0.02f); }},
        {"soft spring hanging: stretched by its weight",
         [](SceneObject& o) {
             // Moved before the joint is added, to hang straight below the origin at the spring's
             // rest length of 1. Any stretch then comes from the weight alone.
             o.GetTransform().SetPosition({0, -1, 0});
             auto& spring = o.AddComponent<engine::SpringJoint2D>();
             spring.autoConfigure = false;
             spring.distance = 1.0f;
             spring.frequency = 2.0f;
             // Critical damping lets it settle without swinging. After the first 25 steps (0.5 s)
             // little more than 1% of the stretch of 0.062 is left to go, so even the first sample
             // lies within the tolerance.
             spring.dampingRatio = 1.0f;
         },
         [](const SceneObject& o) {
             // k = m (2 pi f)^2 = 157.9: the weight of 9.81 stretches it by 0.062.
             EXPECT_NEAR(At(o).y, -1.062f, 0.01f);
         }},
        {"hinge with limits: swings down to its lower limit",
         [](SceneObject& o) {
             auto& hinge = o.AddComponent<engine::HingeJoint2D>();
             // Anchors are in the box's own space: (-2, 0) from a box at (2, 0) puts the pivot at
             // the world's origin. Gravity turns the box clockwise, towards the lower limit, and
             // reaches it after about 0.47 s, just before the first sample at 0.5 s.
             hinge.anchor = {-2, 0};
             hinge.useLimits = true;
             hinge.lowerAngle = -30.0f;
             hinge.upperAngle = 30.0f;
         },
         [](const SceneObject& o) {
             EXPECT_NEAR(Angle(o), -30.0f, 3.0f) << "it hangs at the limit";
             EXPECT_NEAR(Length(At(o)), 2.0f, 0.02f);
         }},
        {"fixed: stays where it was made",
         [](SceneObject& o) { o.AddComponent<engine::FixedJoint2D>().anchor = {-2, 0}; },
         [](const SceneObject& o) {
             EXPECT_NEAR(At(o).x, 2.0f, 0.02f);
             // Looser than the check on x, because a small turn about an anchor 2 units away shows
             // mostly as a drop: 1 degree lowers the box by 0.035.
             EXPECT_NEAR(At(o).y, 0.0f, 0.05f);
             EXPECT_NEAR(Angle(o), 0.0f, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& box = Box("box", {2, 0});
        c.add(box);
        // Checked all along the swing, not only where it ends.
        for (int sample = 0; sample < 6; ++sample) {
            Steps(25);
            c.check(box);
        }
        // Each case needs a fresh box, since the next one is made at the same place.
        engine::DestroyImmediate(box);
    }
}

TEST_F(Joints2D, AHingeMotorTurnsTheBodyAtItsSpeed) {
    auto& wheel = Box("wheel", {0, 0});
    // Without gravity the motor is the only thing acting on the wheel, so 90 degrees a second for
    // 50 steps of 0.02 s gives 90 degrees.
    wheel.GetComponent<engine::Rigidbody2D>()->gravityScale = 0.0f;
    auto& hinge = wheel.AddComponent<engine::HingeJoint2D>();
    hinge.useMotor = true;
    hinge.motorSpeed = 90.0f;
    Steps(50);  // one second
    EXPECT_NEAR(Angle(wheel), 90.0f, 3.0f);
    EXPECT_NEAR(Length(At(wheel)), 0.0f, 0.01f);
}

TEST_F(Joints2D, AJointPulledOrTurnedHarderThanItHoldsBreaksOnceAndIsDestroyed) {
    // An infinite limit cannot be exceeded, so each case can break through just the one limit it
    // sets.
    constexpr float kHolds = std::numeric_limits<float>::infinity();
    enum class Kind { Rod, Pin, Fixed };  // a distance joint straight above the box, or of length 0
    struct Case {
        const char* what;
        Kind kind;
        float breakForce, breakTorque;
        bool breaks;
    };
    // A unit box weighs 9.81; hung one unit off its anchor, it turns a fixed joint with 9.81.
    const Case cases[] = {
        {"distance joint, force below the weight", Kind::Rod, 5.0f, kHolds, true},
        {"distance joint, force above the weight", Kind::Rod, 20.0f, kHolds, false},
        {"distance joint of length 0, force below the weight", Kind::Pin, 5.0f, kHolds, true},
        {"distance joint of length 0, force above the weight", Kind::Pin, 20.0f, kHolds, false},
        {"fixed joint, torque below the weight's", Kind::Fixed, kHolds, 5.0f, true},
        {"fixed joint, torque above the weight's", Kind::Fixed, kHolds, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& box = Box("box", {0, -1});
        auto& log = box.AddComponent<BreakLog2D>();
        engine::Joint2D* joint = nullptr;
        if (c.kind == Kind::Fixed) {
            joint = &box.AddComponent<engine::FixedJoint2D>();
            // Puts the joint at (-1, 0), one unit to the left of the box's centre and one above
            // it. Only the sideways distance gives the weight a lever, so the torque is 9.81 * 1.
            joint->anchor = {-1, 1};
        } else if (c.kind == Kind::Pin) {
            joint = &box.AddComponent<engine::DistanceJoint2D>();
            joint->connectedAnchor = {0, -1};  // the box's centre, where its anchor is
        } else {
            joint = &box.AddComponent<engine::DistanceJoint2D>();
            joint->anchor = {0, 1};
            // Keeps the joint from measuring the length itself, so the distance set below holds.
            // The box's anchor lands at (0, 0) and the other end at (0, 1): a rod of length 1 that
            // carries the full weight.
            joint->autoConfigure = false;
            joint->connectedAnchor = {0, 1};
            static_cast<engine::DistanceJoint2D*>(joint)->distance = 1.0f;
        }
        joint->breakForce = c.breakForce;
        joint->breakTorque = c.breakTorque;
        // The id and the handle are taken before stepping, because the raw pointer is no longer
        // valid once the joint has broken.
        const engine::InstanceId id = joint->GetInstanceId();
        engine::Handle<engine::Joint2D> handle(joint);
        Steps(60);
        // Comparing the whole list checks three things at once: that the message came, that it
        // came once, and that it named this joint.
        EXPECT_EQ(log.joints, c.breaks ? std::vector<engine::InstanceId>{id} : std::vector<engine::InstanceId>{});
        EXPECT_EQ(handle.IsAlive(), !c.breaks);
        // Free fall over 60 steps (1.2 s) covers about 7 units, from y = -1 to about -8, so -5
        // leaves a wide margin.
        if (c.breaks) EXPECT_LT(At(box).y, -5.0f) << "it fell";
        else EXPECT_GT(At(box).y, -1.1f) << "it hangs";
        engine::DestroyImmediate(box);
    }
}

TEST_F(Joints2D, AReconnectedJointTiesTheNewBodyAtTheDistanceFoundThen) {
    auto& weight = Box("weight", {2, 0});
    weight.GetComponent<engine::Rigidbody2D>()->gravityScale = 0.0f;
    const auto kinematic = [&](const char* name, Vector2 at) -> engine::Rigidbody2D& {
        auto& body = *Box(name, at).GetComponent<engine::Rigidbody2D>();
        // Kinematic bodies are not moved by gravity or by the pull of the joint, so both stay put
        // as fixed points to measure from.
        body.bodyType = static_cast<int>(engine::BodyType2D::Kinematic);
        return body;
    };
    auto& first = kinematic("first", {0, 0});
    auto& second = kinematic("second", {2, 5});
    auto& rod = weight.AddComponent<engine::DistanceJoint2D>();
    rod.SetConnectedBody(&first);
    Steps(2);
    // The joint measured the gap between (2, 0) and (0, 0) by itself; the test never sets a
    // distance.
    EXPECT_NEAR(rod.distance, 2.0f, 1e-3f);
    rod.SetConnectedBody(&second);
    // Sideways to the line up to the second body, so the weight swings round it. In 40 steps it
    // travels about 2.4 along the arc and ends more than 4 from the first body, which a rod still
    // tied there at length 2 would not allow.
    weight.GetComponent<engine::Rigidbody2D>()->SetVelocity({3, 0});
    Steps(40);
    EXPECT_NEAR(rod.distance, 5.0f, 1e-3f);
    const Vector2 w = At(weight);
    EXPECT_NEAR(Length({w.x - 2, w.y - 5}), 5.0f, 0.02f);
    EXPECT_GT(Length(w), 2.5f) << "no longer held by the first";
}

}  // namespace
