#pragma once

// Internal to the Bullet side of PhysicsWorld: included by this folder's sources only.
#include "engine/core/Object.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// One library body per scene object: a compound of its colliders' shapes.
// The pointers are valid after a rebuild: destroying any of them marks the object, and the
// world rebuilds the marked objects before it steps or answers a query.
struct BulletBody {
    InstanceId object = kNoInstance;
    InstanceId rigidbody = kNoInstance;
    SceneObject* sceneObject = nullptr;
    Rigidbody* rigidbodyComponent = nullptr;
    std::vector<InstanceId> colliders;  // by child index of the compound
    std::vector<Collider*> colliderComponents;
    std::vector<bool> triggers;         // their trigger flags, as built
    int meshChild = -1;                 // the first triangle mesh child: triangle hits name it
    std::vector<std::unique_ptr<btStridingMeshInterface>> meshes;  // triangles the shapes read
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    btTransform lastPose;  // the pose the world and the transform last agreed on
    bool trigger = false;
    bool kinematic = false;
};

// A spring the world applies itself, as forces at the two anchors before each step: the
// library's springs pull along fixed axes, this one along the line between the anchors, and
// only while their distance lies outside [minDistance, maxDistance].
struct SpringForce {
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;  // null: tied to a point of the world
    btVector3 anchorA;         // in a's frame
    btVector3 anchorB;         // in b's frame, or the world point
    float stiffness = 0.0f;
    float damper = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    bool broken = false;
};

// A joint's library constraint (or its spring) and the objects whose bodies it ties.
struct JointEntry {
    std::unique_ptr<btTypedConstraint> constraint;  // null for a spring
    std::unique_ptr<SpringForce> spring;
    InstanceId objectA = kNoInstance;
    InstanceId objectB = kNoInstance;
    float breakForce = 0.0f;

    bool Broken() const { return constraint ? !constraint->isEnabled() : spring->broken; }
};

// The compound child that a contact or hit names: a triangle of a mesh child (part 0 and up)
// names its triangle instead, so it stands for the body's mesh child.
inline std::size_t ChildOf(const BulletBody& body, int part, int index) {
    if (part >= 0 && body.meshChild >= 0) return static_cast<std::size_t>(body.meshChild);
    return static_cast<std::size_t>(index > 0 ? index : 0);
}

struct PhysicsWorld::Impl {
    // Declared in the order they must be built; members go in reverse.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::unordered_map<InstanceId, BulletBody> bodies;
    std::unordered_map<const btCollisionObject*, InstanceId> owners;
    std::unordered_map<InstanceId, JointEntry> joints;
    std::vector<InstanceId> loosened;  // joints whose body was rebuilt: to be made again

    void Remove(InstanceId object) {
        auto found = bodies.find(object);
        if (found == bodies.end()) return;
        // Constraints on the body go first: they point at it.
        for (auto joint = joints.begin(); joint != joints.end();) {
            if (joint->second.objectA == object || joint->second.objectB == object) {
                if (joint->second.constraint) world.removeConstraint(joint->second.constraint.get());
                loosened.push_back(joint->first);
                joint = joints.erase(joint);
            } else {
                ++joint;
            }
        }
        owners.erase(found->second.body.get());
        world.removeRigidBody(found->second.body.get());
        bodies.erase(found);
    }
};

}  // namespace engine
