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
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

namespace engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;

btVector3 ToBtVector(const Vector3& v) { return {v.x, v.y, v.z}; }

// A frame at the anchor, its x axis along the joint's axis.
btTransform AnchorFrame(const Joint& joint) {
    btVector3 axis = ToBtVector(joint.axis);
    if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
    axis.normalize();
    btQuaternion turn = btQuaternion::getIdentity();
    const btVector3 x(1, 0, 0);
    const btVector3 cross = x.cross(axis);
    if (cross.length2() > 1e-12f) turn = btQuaternion(cross.normalized(), x.angle(axis));
    else if (axis.x() < 0) turn = btQuaternion(btVector3(0, 1, 0), SIMD_PI);
    return btTransform(turn, ToBtVector(joint.anchor));
}

std::unique_ptr<btTypedConstraint> MakeConstraint(const Joint& joint, btRigidBody& a, btRigidBody& b) {
    const btTransform frameA = AnchorFrame(joint);
    // The connected body's frame is where the anchor stands now: the joint starts at rest.
    const btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
    switch (joint.Kind()) {
        case JointKind::Fixed: return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
        case JointKind::Hinge: {
            const auto& hinge = static_cast<const HingeJoint&>(joint);
            auto constraint = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
            if (hinge.useLimits) constraint->setLimit(hinge.minAngle * kDegToRad, hinge.maxAngle * kDegToRad);
            return constraint;
        }
        case JointKind::Spring: {
            const auto& spring = static_cast<const SpringJoint&>(joint);
            auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
            // Free to move and turn; the spring pulls back along each axis.
            constraint->setLinearLowerLimit(btVector3(1, 1, 1));
            constraint->setLinearUpperLimit(btVector3(0, 0, 0));
            constraint->setAngularLowerLimit(btVector3(1, 1, 1));
            constraint->setAngularUpperLimit(btVector3(0, 0, 0));
            for (int i = 0; i < 3; ++i) {
                constraint->enableSpring(i, true);
                constraint->setStiffness(i, spring.spring);
                constraint->setDamping(i, spring.damper);
            }
            constraint->setEquilibriumPoint();
            return constraint;
        }
    }
    return nullptr;
}

}  // namespace

void PhysicsWorld::RebuildJoint(InstanceId jointId) {
    if (auto found = impl_->joints.find(jointId); found != impl_->joints.end()) {
        impl_->world.removeConstraint(found->second.constraint.get());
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
    entry.constraint = MakeConstraint(*joint, *bodyA->second.body, *b);
    entry.objectA = objectA;
    entry.objectB = objectB;
    entry.breakForce = joint->breakForce;
    // The library breaks on an impulse: the force over one fixed step.
    if (std::isfinite(joint->breakForce)) {
        entry.constraint->setBreakingImpulseThreshold(joint->breakForce * static_cast<float>(Time::FixedTimeStep()));
    }
    impl_->world.addConstraint(entry.constraint.get(), true);
    bodyA->second.body->activate(true);
    impl_->joints.emplace(jointId, std::move(entry));
}

void PhysicsWorld::BreakJoints(float /*dt*/) {
    for (auto entry = impl_->joints.begin(); entry != impl_->joints.end();) {
        if (entry->second.constraint->isEnabled()) {
            ++entry;
            continue;
        }
        impl_->world.removeConstraint(entry->second.constraint.get());
        brokenJoints_.push_back({entry->second.objectA, entry->second.breakForce});
        // A broken joint is gone for good; its component with it, at the end of the frame.
        if (auto* joint = Handle<Joint>(entry->first).Get()) Player::Current().Destroy(*joint);
        entry = impl_->joints.erase(entry);
    }
}

}  // namespace engine
