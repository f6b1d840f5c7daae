// PhysicsWorld's joints on Bullet constraints.
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/FixedJoint.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SpringJoint.hpp"
#include "engine/physics/bullet/BulletWorldImpl.hpp"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Makes and breaks the joints of the 3D world on Bullet. Fixed and hinge joints become library
// constraints, while springs are kept as plain data and turned into forces. RebuildJoint replaces
// one joint's entry and needs the bodies to exist already; ApplySprings then has to run before the
// library's step. BreakJoints afterwards clears out both kinds of broken joint, and reports them
// in `brokenJoints_`.
constexpr float kDegToRad = 0.017453292519943295f;

btVector3 ToBtVector(const Vector3& v) { return {v.x, v.y, v.z}; }

// A frame at the anchor, its x axis along the joint's axis.
btTransform AnchorFrame(const Joint& joint) {
    btVector3 axis = ToBtVector(joint.axis);
    // An axis of almost no length can't be normalized, so x stands in for it.
    if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
    axis.normalize();
    btQuaternion turn = btQuaternion::getIdentity();
    const btVector3 x(1, 0, 0);
    const btVector3 cross = x.cross(axis);
    // The shortest turn from x to the axis: for (0, 1, 0) the cross product is z and the angle 90
    // degrees. When both are parallel there is no cross product to turn about; the same direction
    // needs no turn, the opposite one a half turn about y.
    if (cross.length2() > 1e-12f) turn = btQuaternion(cross.normalized(), x.angle(axis));
    else if (axis.x() < 0) turn = btQuaternion(btVector3(0, 1, 0), SIMD_PI);
    return btTransform(turn, ToBtVector(joint.anchor));
}

// Returns null for a spring, which has no constraint. Both frames meet at one place in the world:
// with unrotated bodies at x 2 and 5 and an anchor at 1, that place is 3, so the second frame sits
// at -2.
std::unique_ptr<btTypedConstraint> MakeConstraint(const Joint& joint, btRigidBody& a, btRigidBody& b) {
    const btTransform frameA = AnchorFrame(joint);
    // The connected body's frame is where the anchor stands now: the joint starts at rest.
    const btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
    switch (joint.Kind()) {
        case JointKind::Fixed: return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
        case JointKind::Hinge: {
            const auto& hinge = static_cast<const HingeJoint&>(joint);
            auto constraint = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
            // Without limits the library's default stays, under which the hinge turns freely.
            if (hinge.useLimits) constraint->setLimit(hinge.minAngle * kDegToRad, hinge.maxAngle * kDegToRad);
            return constraint;
        }
        case JointKind::Spring: break;  // applied as forces: MakeSpring
    }
    return nullptr;
}

// The connected anchor is where the anchor stands when the spring is made: it starts at rest.
std::unique_ptr<SpringForce> MakeSpring(const SpringJoint& joint, btRigidBody& a, btRigidBody* b) {
    auto spring = std::make_unique<SpringForce>();
    spring->a = &a;
    spring->b = b;
    spring->anchorA = ToBtVector(joint.anchor);
    const btVector3 world = a.getWorldTransform() * spring->anchorA;
    // With a second body the anchor is kept in that body's frame and moves with it; without one it
    // is a fixed world point. SpringPull makes the same distinction.
    spring->anchorB = b ? b->getWorldTransform().inverse() * world : world;
    spring->stiffness = std::max(joint.spring, 0.0f);
    spring->damper = std::max(joint.damper, 0.0f);
    spring->minDistance = std::max(joint.minDistance, 0.0f);
    // The maximum is never below the minimum, so the slack range can't be inverted: a minimum of 2
    // with a maximum of 1 becomes 2 to 2.
    spring->maxDistance = std::max(joint.maxDistance, spring->minDistance);
    return spring;
}

// The spring's pull on `a` this step (b gets the opposite), or nothing inside its slack.
btVector3 SpringPull(const SpringForce& spring, float dt) {
    btRigidBody& a = *spring.a;
    const btVector3 pointA = a.getWorldTransform() * spring.anchorA;
    const btVector3 pointB = spring.b ? spring.b->getWorldTransform() * spring.anchorB : spring.anchorB;
    const btVector3 offset = pointB - pointA;
    const btScalar distance = offset.length();
    // Signed: 3 apart with a maximum of 2 gives 1 and pulls together, 0.5 apart with a minimum of
    // 1 gives -0.5 and pushes apart.
    const btScalar stretch = distance > spring.maxDistance   ? distance - spring.maxDistance
                             : distance < spring.minDistance ? distance - spring.minDistance
                                                             : 0;
    // When the anchors coincide there is no direction to act along, and dividing by the distance
    // would fail.
    if (stretch == 0 || distance < 1e-6f) return {0, 0, 0};
    const btVector3 along = offset / distance;
    const btVector3 velocityA = a.getVelocityInLocalPoint(pointA - a.getCenterOfMassPosition());
    const btVector3 velocityB = spring.b ? spring.b->getVelocityInLocalPoint(pointB - spring.b->getCenterOfMassPosition())
                                         : btVector3(0, 0, 0);
    // Applied before the step, the force is explicit: stiffness and damping are capped where
    // one step would overshoot, so a stiff spring stays stable instead of blowing up.
    const btScalar inverseMass = a.getInvMass() + (spring.b ? spring.b->getInvMass() : 0);
    // The mass the spring effectively moves: two bodies of 2 kg count as 1. At a dt of 0.02 that
    // caps stiffness at 2500 and damping at 50. If neither body can move, it is 0 and so is the
    // pull.
    const btScalar mass = inverseMass > 0 ? 1 / inverseMass : 0;
    const btScalar stiffness = std::min<btScalar>(spring.stiffness, mass / (dt * dt));
    const btScalar damper = std::min<btScalar>(spring.damper, mass / dt);
    // Positive while the anchors move apart, which adds to the pull; negative while they approach,
    // which weakens it.
    const btScalar closing = (velocityB - velocityA).dot(along);
    return along * (stiffness * stretch + damper * closing);
}

}  // namespace

void PhysicsWorld::RebuildJoint(InstanceId jointId) {
    if (auto found = impl_->joints.find(jointId); found != impl_->joints.end()) {
        // The world keeps a plain pointer to the constraint, so it has to let go before erasing
        // the entry frees it.
        if (found->second.constraint) impl_->world.removeConstraint(found->second.constraint.get());
        impl_->joints.erase(found);
    }
    auto* joint = Handle<Joint>(jointId).Get();
    if (!joint || !joint->GetSceneObject().ActiveInHierarchy()) return;
    const InstanceId objectA = joint->GetSceneObject().GetInstanceId();
    auto bodyA = impl_->bodies.find(objectA);
    if (bodyA == impl_->bodies.end() || !bodyA->second.rigidbody) {
        Log::Error("Joint on " + joint->GetSceneObject().Name() + ": its object needs a collider and a rigid body");
        return;
    }
    InstanceId objectB = kNoInstance;
    // The library's shared immovable body stands in for the world when nothing is connected. A
    // spring gets null instead.
    btRigidBody* b = &btTypedConstraint::getFixedBody();
    if (auto* connected = joint->ConnectedBody().Get()) {
        objectB = connected->GetSceneObject().GetInstanceId();
        auto bodyB = impl_->bodies.find(objectB);
        if (bodyB == impl_->bodies.end()) {
            Log::Error("Joint on " + joint->GetSceneObject().Name() + ": the connected body has no collider");
            return;
        }
        b = bodyB->second.body.get();
    }
    JointEntry entry;
    entry.objectA = objectA;
    entry.objectB = objectB;
    entry.breakForce = joint->breakForce;
    if (joint->Kind() == JointKind::Spring) {
        entry.spring = MakeSpring(static_cast<const SpringJoint&>(*joint), *bodyA->second.body, objectB ? b : nullptr);
    } else {
        entry.constraint = MakeConstraint(*joint, *bodyA->second.body, *b);
        // The library breaks on an impulse: the force over one fixed step.
        if (std::isfinite(joint->breakForce)) {
            // 100 at a fixed step of 0.02 s gives a threshold of 2. It keeps this value until the
            // joint is rebuilt; an infinite force leaves the library's default, which doesn't
            // break.
            entry.constraint->setBreakingImpulseThreshold(joint->breakForce * static_cast<float>(Time::FixedTimeStep()));
        }
        // The flag turns off collisions between the two linked bodies. Springs never come here, so
        // theirs still collide.
        impl_->world.addConstraint(entry.constraint.get(), true);
    }
    bodyA->second.body->activate(true);
    impl_->joints.emplace(jointId, std::move(entry));
}

void PhysicsWorld::ApplySprings(float dt) {
    for (auto& [id, entry] : impl_->joints) {
        if (!entry.spring) continue;
        SpringForce& spring = *entry.spring;
        const btVector3 pull = SpringPull(spring, dt);
        // A slack spring neither pushes nor wakes its bodies, so they can fall asleep.
        if (pull.isZero()) continue;
        if (pull.length() > entry.breakForce) {
            // Only marked here, and the excessive pull is not applied; BreakJoints removes the
            // entry.
            spring.broken = true;
            continue;
        }
        btRigidBody& a = *spring.a;
        const btVector3 pointA = a.getWorldTransform() * spring.anchorA;
        // The point is given relative to the center of mass, so a pull on an anchor away from it
        // also turns the body.
        a.applyForce(pull, pointA - a.getCenterOfMassPosition());
        a.activate(true);
        if (spring.b && spring.b->getInvMass() > 0) {
            const btVector3 pointB = spring.b->getWorldTransform() * spring.anchorB;
            spring.b->applyForce(-pull, pointB - spring.b->getCenterOfMassPosition());
            spring.b->activate(true);
        }
    }
}

// The time step isn't needed: constraints are judged by the impulse threshold set when they were
// made, springs by the mark from ApplySprings.
void PhysicsWorld::BreakJoints(float /*dt*/) {
    for (auto entry = impl_->joints.begin(); entry != impl_->joints.end();) {
        if (!entry->second.Broken()) {
            ++entry;
            continue;
        }
        if (entry->second.constraint) impl_->world.removeConstraint(entry->second.constraint.get());
        brokenJoints_.push_back({entry->second.objectA, entry->second.breakForce});
        // A broken joint is gone for good; its component with it, at the end of the frame.
        if (auto* joint = Handle<Joint>(entry->first).Get()) Player::Current().Destroy(*joint);
        entry = impl_->joints.erase(entry);
    }
}

}  // namespace engine
