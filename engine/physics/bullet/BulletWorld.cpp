// The parts of PhysicsWorld that touch Bullet; no other file of the project sees its types.
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Mesh.hpp"

#include "engine/physics/bullet/BulletWorldImpl.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <unordered_map>

namespace engine {

namespace {

// Mirrors scene objects into a Bullet world and answers spatial queries against it. Rebuild turns
// each marked object into one compound body, and Step then feeds in script moves and forces, runs
// the simulation, writes poses back and gathers contacts. Rays, sweeps and overlaps search the
// same bodies, and like Step they rebuild first, because bodies cache raw component pointers that
// hold only after a rebuild. The compound's child index is the shared key: ChildOf turns what
// Bullet reports into an index of the body's parallel collider lists.
constexpr btScalar kTouchDistance = 0.001f;
// Stored as the user index of a body whose colliders are all triggers, so a query's filter can
// drop it without reading the body's record.
constexpr int kTriggerBody = 1;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Exact comparison is meant: lastPose is itself read from the transform through PoseOf, so an
// untouched transform gives the same numbers, and the smallest scripted move counts as a move.
bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Handles box, capsule and sphere. Whatever is not a box or capsule is cast to a sphere, so a mesh
// collider must not come here; RebuildBody sends those to MakeMeshShape.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const Vector3& scale) {
    // Sizes must not be negative, so a mirrored scale of -2 builds the same shape as 2.
    const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    if (collider.Shape() == ColliderShape::Box) {
        const auto& box = static_cast<const BoxCollider&>(collider);
        // Bullet boxes take half extents: a size of 2 under a scale of 3 gives 3.
        return std::make_unique<btBoxShape>(btVector3(box.size.x * s.x, box.size.y * s.y, box.size.z * s.z) * 0.5f);
    }
    if (collider.Shape() == ColliderShape::Capsule) {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        const int axis = std::clamp(capsule.direction, 0, 2);
        const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
        // A capsule stays round, so its radius follows the larger of the two scales across its
        // axis. Along y with scale (2, 3, 1), radius 0.5 and height 2, the radius becomes 1 and
        // the straight part 2 * 3 - 2 = 4. A height below the diameter gives a straight part of 0,
        // in effect a sphere.
        const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float radius = capsule.radius * across;
        // The library's height is the straight part between the two caps.
        const float straight = std::max(capsule.height * along - 2.0f * radius, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
    const auto& sphere = static_cast<const SphereCollider&>(collider);
    // A sphere cannot become an ellipsoid, so the largest scale wins: (1, 2, 3) triples the
    // radius.
    return std::make_unique<btSphereShape>(sphere.radius * std::max({s.x, s.y, s.z}));
}

// A mesh collider's shape: its convex hull, or (kept in `meshes`) its triangles. Null, with
// an error line, when it has to be left out.
std::unique_ptr<btCollisionShape> MakeMeshShape(const MeshCollider& collider, const Vector3& scale, bool dynamic,
                                                std::vector<std::unique_ptr<btStridingMeshInterface>>& meshes) {
    const std::string& name = collider.GetSceneObject().Name();
    const Mesh* mesh = collider.SharedMesh();
    // The vertex count matters as much as the null test: the hull below takes the address of
    // points[0], which needs at least one point.
    if (!mesh || mesh->VertexCount() == 0) {
        Log::Error("MeshCollider on " + name + ": it has no mesh; it is left out");
        return nullptr;
    }
    std::vector<btVector3> points;
    points.reserve(mesh->Vertices().size());
    // The scale is baked into the points with its sign, unlike in MakeShape, so a negative scale
    // mirrors the mesh.
    for (const Vector3& v : mesh->Vertices()) points.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
    if (collider.convex) {
        // The stride is that of btVector3, which carries a fourth, unused float after x, y and z.
        // The hull copies the points, so the local vector may go.
        auto hull = std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
        hull->optimizeConvexHull();
        // The margin lies outside the hull: kept thin, so things rest on the mesh itself.
        hull->setMargin(0.005f);
        return hull;
    }
    // Bullet's triangle mesh shape is made for bodies that do not move under forces and has no
    // inertia to offer, so it is refused before any triangles are gathered.
    if (dynamic) {
        Log::Error("MeshCollider on " + name + ": a mesh that is not convex cannot move with a dynamic body; it is left out");
        return nullptr;
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
        if (mesh->GetSubMesh(sub).topology != MeshTopology::Triangles) continue;
        const std::vector<int> indices = mesh->GetTriangles(sub);
        const auto inside = [&](int index) { return index >= 0 && static_cast<std::size_t>(index) < points.size(); };
        // Three indices make a triangle, and an incomplete tail is dropped: 7 indices give two
        // triangles and leave the last index unused.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            // A base vertex can carry an index past the vertices: such a triangle is skipped.
            if (!inside(indices[i]) || !inside(indices[i + 1]) || !inside(indices[i + 2])) continue;
            triangles->addTriangle(points[static_cast<std::size_t>(indices[i])], points[static_cast<std::size_t>(indices[i + 1])],
                                   points[static_cast<std::size_t>(indices[i + 2])]);
        }
    }
    if (triangles->getNumTriangles() == 0) {
        Log::Error("MeshCollider on " + name + ": its mesh has no triangles; it is left out");
        return nullptr;
    }
    // The shape reads the triangles through a plain pointer and does not own them, so they must
    // outlive it. They go to the body's `meshes`, declared before `shapes` and so destroyed after
    // them. The shape is made before the move, which empties `triangles`.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    meshes.push_back(std::move(triangles));
    return shape;
}

// Carries no scale: that is already in the shapes and the child offsets, so a change of scale
// needs a new body rather than a new pose.
btTransform PoseOf(const Transform& transform) { return btTransform(ToBt(transform.Rotation()), ToBt(transform.Position())); }

}  // namespace

// One mask for each of the 32 layers, at first letting every layer meet every other.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), layerMasks_(32, kAllLayers) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
}

// Constraints leave the world before the bodies they point at. With the joint map empty, Remove
// then finds nothing to put on the loosened list.
PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, joint] : impl_->joints) {
        if (joint.constraint) impl_->world.removeConstraint(joint.constraint.get());
    }
    impl_->joints.clear();
    // Works from a copy of the ids, since Remove erases from the map that would otherwise be
    // walked.
    std::vector<InstanceId> objects = BodyObjects();
    for (InstanceId id : objects) impl_->Remove(id);
}

Vector3 PhysicsWorld::Gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    for (auto& [id, body] : impl_->bodies) {
        // A sleeping body would stay where it rests under the old gravity, so it is woken.
        body.body->activate(true);
        // This can run between rebuilds, when the cached component pointer may be stale, so the
        // rigidbody is looked up by its id instead.
        if (auto* rb = Handle<Rigidbody>(body.rigidbody).Get(); rb && rb->useGravity) body.body->setGravity(ToBt(gravity));
    }
}

// The ids come in the map's order, which is unspecified; callers must not rely on it.
std::vector<InstanceId> PhysicsWorld::BodyObjects() const {
    std::vector<InstanceId> ids;
    for (const auto& entry : impl_->bodies) ids.push_back(entry.first);
    return ids;
}

void PhysicsWorld::Rebuild() {
    // Each query calls this, so having nothing marked has to cost next to nothing.
    if (changed_.empty() && changedJoints_.empty() && impl_->loosened.empty()) return;
    std::vector<InstanceId> changed;
    // The list is swapped out before the loop, so an object marked during the rebuild lands in the
    // fresh list and cannot disturb the one being walked.
    changed.swap(changed_);
    for (InstanceId id : changed) RebuildBody(id);
    // Joints after bodies: they tie the bodies just made.
    changedJoints_.insert(changedJoints_.end(), impl_->loosened.begin(), impl_->loosened.end());
    impl_->loosened.clear();
    std::vector<InstanceId> joints;
    joints.swap(changedJoints_);
    // A joint can be marked as changed and also loosened by its body's rebuild. Sorting puts equal
    // ids side by side for unique to drop: 7, 3, 7 becomes 3, 7, and each joint is built once.
    std::sort(joints.begin(), joints.end());
    joints.erase(std::unique(joints.begin(), joints.end()), joints.end());
    for (InstanceId id : joints) RebuildJoint(id);
}

// Builds the body from scratch instead of patching the old one. Remove comes first, so an object
// that is gone, inactive or without a usable collider simply ends up with no body, and its joints
// wait in the loosened list.
void PhysicsWorld::RebuildBody(InstanceId objectId) {
    impl_->Remove(objectId);
    auto* object = Handle<SceneObject>(objectId).Get();
    if (!object || !object->ActiveInHierarchy()) return;
    BulletBody body;
    body.object = objectId;
    body.sceneObject = object;
    body.compound = std::make_unique<btCompoundShape>();
    const Vector3 scale = object->GetTransform().LossyScale();
    float friction = 0.0f;
    float bounciness = 0.0f;
    // Starts true and is narrowed in the loop: a single solid collider makes the whole body solid.
    body.trigger = true;
    auto* rigidbody = object->GetComponent<Rigidbody>();
    // A rigidbody that is kinematic or has a mass of 0 or less is built with mass 0, so forces do
    // not move it.
    const bool dynamic = rigidbody && !rigidbody->isKinematic && rigidbody->mass > 0.0f;
    for (Collider* collider : object->GetComponents<Collider>()) {
        bool trigger = collider->isTrigger;
        std::unique_ptr<btCollisionShape> shape;
        if (collider->Shape() == ColliderShape::Mesh) {
            const auto& meshCollider = static_cast<const MeshCollider&>(*collider);
            shape = MakeMeshShape(meshCollider, scale, dynamic, body.meshes);
            // Skipped before anything is pushed, so shapes, ids, pointers and trigger flags keep
            // the same index as the compound's children.
            if (!shape) continue;
            if (!meshCollider.convex) {
                if (trigger) {
                    Log::Error("MeshCollider on " + object->Name() + ": only a convex mesh can be a trigger; it stays solid");
                }
                trigger = false;
                // The size of the list is the index this collider is about to get. Only the first
                // triangle mesh is recorded, and ChildOf answers with it for a hit that names a
                // triangle.
                if (body.meshChild < 0) body.meshChild = static_cast<int>(body.colliders.size());
            }
        } else {
            shape = MakeShape(*collider, scale);
        }
        body.shapes.push_back(std::move(shape));
        const Vector3 c = collider->center;
        // The offset keeps the sign of the scale: a center of 1 on x under a scale of -2 sits at
        // -2. The compound does not own the child shape; `shapes` does.
        body.compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(c.x * scale.x, c.y * scale.y, c.z * scale.z)),
                                     body.shapes.back().get());
        body.colliders.push_back(collider->GetInstanceId());
        body.colliderComponents.push_back(collider);
        body.triggers.push_back(trigger);
        body.trigger = body.trigger && trigger;
        // Bullet holds one friction and one bounciness per body, so the highest among the
        // colliders counts: 0.2 and 0.6 give 0.6.
        friction = std::max(friction, collider->material.friction);
        bounciness = std::max(bounciness, collider->material.bounciness);
    }
    if (body.colliders.empty()) return;

    const float mass = dynamic ? rigidbody->mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    // Needs the finished compound, so it comes after the loop that adds the children. A mass of 0
    // keeps zero inertia, which is how Bullet knows a body that does not respond to forces.
    if (dynamic) body.compound->calculateLocalInertia(mass, inertia);
    // There is no motion state: Step writes and reads the body's world transform directly.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
    info.m_startWorldTransform = PoseOf(object->GetTransform());
    info.m_friction = friction;
    info.m_restitution = bounciness;
    body.body = std::make_unique<btRigidBody>(info);
    // Starting from the same pose keeps the next Step from taking the new body for one a script
    // has moved.
    body.lastPose = info.m_startWorldTransform;
    int flags = body.body->getCollisionFlags();
    // Contacts are still found and reported, but the solver no longer pushes the bodies apart. A
    // body with both kinds of collider does not get this flag.
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rigidbody) {
        body.rigidbody = rigidbody->GetInstanceId();
        body.rigidbodyComponent = rigidbody;
        body.kinematic = rigidbody->isKinematic;
        body.body->setDamping(std::clamp(rigidbody->drag, 0.0f, 1.0f), std::clamp(rigidbody->angularDrag, 0.0f, 1.0f));
        const int c = rigidbody->constraints;
        // A set bit gives a factor of 0, which cancels motion on that axis; a clear bit gives 1
        // and leaves it alone.
        auto free = [c](int bit) { return (c & bit) ? 0.0f : 1.0f; };
        body.body->setLinearFactor(btVector3(free(constraints::kFreezePositionX), free(constraints::kFreezePositionY),
                                             free(constraints::kFreezePositionZ)));
        body.body->setAngularFactor(btVector3(free(constraints::kFreezeRotationX), free(constraints::kFreezeRotationY),
                                              free(constraints::kFreezeRotationZ)));
        if (rigidbody->isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // A kinematic body gets its motion from scripts, not from forces, so Bullet must not
            // put it to sleep for seeming still.
            body.body->setActivationState(DISABLE_DEACTIVATION);
        }
    }
    body.body->setCollisionFlags(flags);
    // Clamped because the layer is both a shift count and an index into the 32 masks. Layer 3
    // gives group 8.
    const int layer = std::clamp(object->Layer(), 0, 31);
    const int group = 1 << layer;
    impl_->owners[body.body.get()] = objectId;
    // Bullet lets two bodies meet only when each one's mask contains the other's group, so
    // clearing a layer in one of two masks is enough to part them.
    impl_->world.addRigidBody(body.body.get(), group, static_cast<int>(layerMasks_[layer]));
    // Gravity is set per body once it is in the world (adding it sets the world's).
    if (rigidbody && !rigidbody->useGravity) body.body->setGravity(btVector3(0, 0, 0));
    // A new body starts at rest; handing over the stored velocity keeps a rebuild from stopping a
    // falling object in mid-air.
    if (dynamic) body.body->setLinearVelocity(ToBt(rigidbody->Velocity()));
    // Moving the record does not move the btRigidBody, which lives behind a unique_ptr, so the
    // pointers the world and `owners` already hold remain good. Remove has cleared the key, so
    // emplace does insert.
    auto placed = impl_->bodies.emplace(objectId, std::move(body)).first;
    // Queries read these instead of looking the owner up (map nodes stay put).
    placed->second.body->setUserPointer(&placed->second);
    placed->second.body->setUserIndex(placed->second.trigger ? kTriggerBody : 0);
}

void PhysicsWorld::Step(float dt) {
    // Also protects the division by dt further down.
    if (dt <= 0.0f) return;
    Rebuild();
    // No script runs from here to the end of the step: the bodies' pointers hold throughout.
    for (auto& [id, body] : impl_->bodies) {
        SceneObject* object = body.sceneObject;
        Rigidbody* rigidbody = body.rigidbodyComponent;
        Rigidbody::Pending pending = rigidbody ? rigidbody->TakePending() : Rigidbody::Pending{};
        // Requested moves go through the transform first, so the comparison below treats them like
        // any other scripted move.
        if (pending.moveTo) object->GetTransform().SetPosition(*pending.moveTo);
        if (pending.turnTo) object->GetTransform().SetRotation(*pending.turnTo);
        const btTransform pose = PoseOf(object->GetTransform());
        // A script moved the transform: the world follows (kinematic bodies are moved, not teleported).
        if (!SamePose(pose, body.lastPose)) {
            body.body->setWorldTransform(pose);
            body.body->setInterpolationWorldTransform(pose);
            body.body->activate(true);
            impl_->world.updateSingleAabb(body.body.get());
        }
        // Bodies without a rigidbody and kinematic ones take only a pose; velocities and forces
        // are for the rest.
        if (!rigidbody || body.kinematic) continue;
        btRigidBody& rb = *body.body;
        // An assigned velocity replaces the body's own before the changes are added, so assigning
        // 3 and then changing by 2 gives 5. In the reverse order the change would be lost.
        if (pending.velocitySet) {
            rb.setLinearVelocity(ToBt(rigidbody->Velocity()));
            rb.setAngularVelocity(ToBt(rigidbody->AngularVelocity()));
        }
        rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(pending.velocityChange));
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(pending.angularChange));
        rb.applyCentralForce(ToBt(pending.force));
        rb.applyTorque(ToBt(pending.torque));
        if (pending.velocitySet || pending.force.SqrMagnitude() > 0.0f || pending.velocityChange.SqrMagnitude() > 0.0f) rb.activate(true);
        // Comes after the wake-up above, so an explicit request to sleep wins over a force given
        // in the same step.
        if (pending.sleep == true) rb.setActivationState(ISLAND_SLEEPING);
        if (pending.sleep == false) rb.activate(true);
    }
    // Bullet clears applied forces at the end of a step, so the springs must act anew each time,
    // after the poses are current and before the simulation runs.
    ApplySprings(dt);
    // We already run on the fixed step: one library step of exactly dt, no sub-stepping.
    impl_->world.stepSimulation(dt, 0, dt);
    BreakJoints(dt);
    for (auto& [id, body] : impl_->bodies) {
        SceneObject* object = body.sceneObject;
        Rigidbody* rigidbody = body.rigidbodyComponent;
        const btTransform& now = body.body->getWorldTransform();
        if (rigidbody && body.kinematic) {
            // Scripts read the velocity a kinematic move implies.
            rigidbody->StoreMotion(FromBt((now.getOrigin() - body.lastPose.getOrigin()) / dt), {}, false);
        } else if (rigidbody) {
            object->GetTransform().SetPosition(FromBt(now.getOrigin()));
            object->GetTransform().SetRotation(FromBt(now.getRotation()));
            rigidbody->StoreMotion(FromBt(body.body->getLinearVelocity()), FromBt(body.body->getAngularVelocity()),
                                   body.body->getActivationState() == ISLAND_SLEEPING);
        }
        // Read back from the transform rather than copied from `now`, so any rounding in the
        // transform's own storage is not taken for a scripted move in the next step.
        body.lastPose = PoseOf(object->GetTransform());
    }
    // Runs last, once the bodies hold their positions and velocities from this step.
    contacts_.Collect(TouchingPairs());
}

// Returns a view into pairBuffer_, which the next call overwrites, so it must be used or copied
// before then.
std::span<const ContactPair> PhysicsWorld::TouchingPairs() {
    // The buffer's pairs (and their point lists) are reused from step to step.
    std::size_t count = 0;
    auto& pairs = pairBuffer_;
    btDispatcher& dispatcher = *impl_->world.getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const auto* ownerA = static_cast<const BulletBody*>(manifold.getBody0()->getUserPointer());
        const auto* ownerB = static_cast<const BulletBody*>(manifold.getBody1()->getUserPointer());
        // Only bodies made by RebuildBody carry a user pointer; a contact with anything else has
        // no collider to name.
        if (!ownerA || !ownerB) continue;
        const BulletBody& a = *ownerA;
        const BulletBody& b = *ownerB;
        // A's velocity as seen from B: 3 and 1 along x give 2. It is read after the solver has
        // run.
        const btVector3 relative = a.body->getLinearVelocity() - b.body->getLinearVelocity();
        const bool resting = !a.body->isActive() && !b.body->isActive();
        // Points of one manifold gather by the pair of compound children they touch.
        const std::size_t first = count;
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // The manifold keeps points a little apart too; only touching ones count.
            if (point.getDistance() > kTouchDistance) continue;
            const std::size_t childA = ChildOf(a, point.m_partId0, point.m_index0);
            const std::size_t childB = ChildOf(b, point.m_partId1, point.m_index1);
            if (childA >= a.colliders.size() || childB >= b.colliders.size()) continue;
            const ContactPoint contact{FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB), point.getDistance()};
            // Taken afresh for every point, because emplace_back below may move the buffer and
            // invalidate older iterators.
            const auto end = pairs.begin() + static_cast<std::ptrdiff_t>(count);
            // The search begins at `first`, so only pairs from this manifold can match. Four
            // touching points between the same two children make one pair with four points.
            auto same = std::find_if(pairs.begin() + static_cast<std::ptrdiff_t>(first), end, [&](const ContactPair& pair) {
                return pair.colliderA == a.colliders[childA] && pair.colliderB == b.colliders[childB];
            });
            if (same != end) {
                same->points.push_back(contact);
                continue;
            }
            // The buffer grows only when its old entries are used up. A reused entry still holds
            // an earlier pair, so each field has to be written below or it would keep the old
            // value.
            if (count == pairs.size()) pairs.emplace_back();
            ContactPair& pair = pairs[count++];
            pair.colliderA = a.colliders[childA];
            pair.colliderB = b.colliders[childB];
            pair.objectA = a.object;
            pair.objectB = b.object;
            // One trigger of the two is enough, and the flags are per collider, so a body with
            // both kinds can yield trigger pairs and solid pairs.
            pair.trigger = a.triggers[childA] || b.triggers[childB];
            pair.relativeVelocity = FromBt(relative);
            pair.resting = resting;
            // Replaces the old points but keeps the list's memory for reuse.
            pair.points.assign(1, contact);
        }
    }
    // Entries past `count` are leftovers from busier steps and stay outside the view.
    return {pairs.data(), count};
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const RayQuery& query) {
    std::optional<RaycastHit> nearest;
    Cast(query, true, [&](const RaycastHit& hit) { nearest = hit; });
    return nearest;
}

// Hits come nearest first, in the order Cast hands them over.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const RayQuery& query) {
    std::vector<RaycastHit> hits;
    Cast(query, false, [&](const RaycastHit& hit) { hits.push_back(hit); });
    return hits;
}

namespace {

// Keeps every hit with the compound child it struck, so a hit names its collider.
struct HitCollector : btCollisionWorld::RayResultCallback {
    struct Raw {
        const btCollisionObject* object;
        int part;
        int child;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Raw> raws;  // every hit, or
    Raw nearest{};          // only the nearest (no list to allocate per query)
    bool includeTriggers = true;
    bool nearestOnly = false;

    std::span<const Raw> Hits() const {
        if (!nearestOnly) return raws;
        return nearest.object ? std::span<const Raw>(&nearest, 1) : std::span<const Raw>();
    }

    // Runs before the exact test. Rejecting objects without a user pointer is what lets Cast
    // follow that pointer unchecked.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserPointer() && (includeTriggers || object->getUserIndex() != kTriggerBody);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        // A normal is a direction, so only the rotation is applied, not the position.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // For a compound child Bullet gives part -1 and puts the child's index in the triangle
        // field; for a triangle the part is 0 or more. Without shape info, -1 and 0 lead ChildOf
        // to the first child.
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        m_collisionObject = object;
        if (!nearestOnly) {
            raws.push_back({object, part, child, result.m_hitFraction, normal});
            return m_closestHitFraction;  // keep collecting: the whole ray
        }
        // Only the nearest: the ray is cut short at each closer hit, so farther bodies are skipped.
        if (!nearest.object || result.m_hitFraction < nearest.fraction) nearest = {object, part, child, result.m_hitFraction, normal};
        m_closestHitFraction = nearest.fraction;
        return m_closestHitFraction;
    }
};

}  // namespace

// Shared by Raycast and RaycastAll: finds the hits, turns each into a RaycastHit and passes it to
// `take`. A zero direction or a maxDistance of 0 or less yields no hits.
void PhysicsWorld::Cast(const RayQuery& query, bool nearestOnly, const std::function<void(const RaycastHit&)>& take) {
    const float length = query.direction.Magnitude();
    if (length <= 0.0f || query.maxDistance <= 0.0f) return;
    Rebuild();
    // With unit length, fraction times reach is a distance in world units: with a reach of 10, a
    // hit at 0.25 is 2.5 away, however long the given direction was.
    const Vector3 direction = query.direction * (1.0f / length);
    const float reach = std::min(query.maxDistance, 1e7f);  // the library wants a finite segment
    const btVector3 from = ToBt(query.origin);
    const btVector3 to = ToBt(query.origin + direction * reach);
    HitCollector collector;
    // A group with every bit set passes any body mask that is not 0, so the body's own layer rules
    // hardly matter and query.layerMask does the choosing.
    collector.m_collisionFilterGroup = -1;
    collector.m_collisionFilterMask = static_cast<int>(query.layerMask);
    collector.includeTriggers = query.includeTriggers;
    collector.nearestOnly = nearestOnly;
    impl_->world.rayTest(from, to, collector);
    // Bullet reports hits in the order it visits bodies, not by distance. In nearest-only mode the
    // list is empty and this does nothing.
    std::sort(collector.raws.begin(), collector.raws.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& raw : collector.Hits()) {
        const BulletBody& body = *static_cast<const BulletBody*>(raw.object->getUserPointer());
        const std::size_t child = ChildOf(body, raw.part, raw.child);
        // Rebuilt above, so the body's pointers hold.
        Collider* collider = child < body.colliderComponents.size() ? body.colliderComponents[child] : nullptr;
        if (!collider) continue;
        RaycastHit hit;
        hit.collider = collider;
        hit.rigidbody = body.rigidbodyComponent;
        hit.distance = raw.fraction * reach;
        hit.point = query.origin + direction * hit.distance;
        hit.normal = FromBt(raw.normal.normalized());
        take(hit);
        if (nearestOnly) break;
    }
}

// What a sweep or overlap needs besides its path. The shape is held by reference, so it must live
// until the call ends; callers keep it as a local. Sweep uses only the rotation of `pose` and
// takes the position from the ray.
struct PhysicsWorld::ShapeQuery {
    const btCollisionShape& shape;
    btTransform pose;
    std::uint32_t layerMask;
    bool includeTriggers;
};

namespace {

// Every world collider the query shape touches, by compound child.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    bool includeTriggers = true;
    struct Found {
        const btCollisionObject* object;
        int part;
        int child;
    };
    // One entry per touching point, so a collider can appear several times; Overlap removes the
    // repeats.
    std::vector<Found> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->getUserPointer() && (includeTriggers || object->getUserIndex() != kTriggerBody);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper* b, int partB, int indexB) override {
        // Bullet also reports points that are close but still apart; the same limit as for
        // contacts decides what touches.
        if (point.getDistance() > kTouchDistance) return 0;
        // Bullet may pass the probe as either side, so the other one is what was found.
        const bool queryIsA = a->getCollisionObject() == query;
        if (queryIsA) found.push_back({b->getCollisionObject(), partB, indexB});
        else found.push_back({a->getCollisionObject(), partA, indexA});
        return 0;
    }
};

}  // namespace

namespace {

// The nearest hit of a swept shape, with the compound child it struck.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    bool includeTriggers = true;
    const btCollisionObject* object = nullptr;
    int part = -1;
    int child = 0;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto* candidate = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return candidate->getUserPointer() && (includeTriggers || candidate->getUserIndex() != kTriggerBody);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Shrinking the fraction with each accepted hit leaves the nearest one at the end and lets
        // Bullet pass over farther candidates.
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        object = result.m_hitCollisionObject;
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        // Despite the field's name, Bullet gives this point in world space, so Sweep uses it
        // without a transform.
        point = result.m_hitPointLocal;
        normal = normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::SphereCast(const RayQuery& query, float radius) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(radius > 0.0f)) {
        Log::Error("PhysicsWorld: SphereCast needs a radius above 0");
        return std::nullopt;
    }
    btSphereShape sphere(radius);
    return Sweep(query, {sphere, btTransform::getIdentity(), query.layerMask, query.includeTriggers});
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(const RayQuery& query, const Vector3& halfExtents, const Quaternion& rotation) {
    if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) {
        Log::Error("PhysicsWorld: BoxCast needs half extents above 0");
        return std::nullopt;
    }
    btBoxShape box(ToBt(halfExtents));
    return Sweep(query, {box, btTransform(ToBt(rotation.Normalized())), query.layerMask, query.includeTriggers});
}

// The counterpart of Cast for a shape with volume, giving only the first hit. The rebuild has to
// come before the test, since the result is read through the bodies' cached pointers.
std::optional<RaycastHit> PhysicsWorld::Sweep(const RayQuery& query, const ShapeQuery& shape) {
    const float length = query.direction.Magnitude();
    if (length <= 0.0f || query.maxDistance <= 0.0f) return std::nullopt;
    Rebuild();
    const Vector3 direction = query.direction * (1.0f / length);
    const float reach = std::min(query.maxDistance, 1e7f);
    // Start and end share one rotation, so the shape slides along the path without turning.
    btTransform from = shape.pose;
    from.setOrigin(ToBt(query.origin));
    btTransform to = shape.pose;
    to.setOrigin(ToBt(query.origin + direction * reach));
    SweepCollector collector;
    collector.m_collisionFilterGroup = -1;
    collector.m_collisionFilterMask = static_cast<int>(query.layerMask);
    collector.includeTriggers = query.includeTriggers;
    // The cast relies on the callers: SphereCast and BoxCast pass a sphere and a box, both convex.
    // A shape that is not convex must not be sent here.
    impl_->world.convexSweepTest(static_cast<const btConvexShape*>(&shape.shape), from, to, collector);
    if (!collector.object) return std::nullopt;
    const BulletBody& body = *static_cast<const BulletBody*>(collector.object->getUserPointer());
    const std::size_t index = ChildOf(body, collector.part, collector.child);
    Collider* collider = index < body.colliderComponents.size() ? body.colliderComponents[index] : nullptr;
    if (!collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = collider;
    hit.rigidbody = body.rigidbodyComponent;
    // How far the shape's center travels, not how far away the hit point is: a sphere of radius 1
    // heading straight for a wall 10 away stops at 9.
    hit.distance = collector.m_closestHitFraction * reach;
    hit.point = FromBt(collector.point);
    hit.normal = FromBt(collector.normal.normalized());
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
    // A radius of 0 is allowed, unlike in SphereCast, and asks what lies at a point. NaN is
    // refused.
    if (!(radius >= 0.0f)) {
        Log::Error("PhysicsWorld: OverlapSphere needs a radius of 0 or more");
        return {};
    }
    btSphereShape sphere(radius);
    return Overlap({sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, includeTriggers});
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                                std::uint32_t layerMask, bool includeTriggers) {
    if (halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Error("PhysicsWorld: OverlapBox needs half extents of 0 or more");
        return {};
    }
    btBoxShape box(ToBt(halfExtents));
    return Overlap({box, btTransform(ToBt(rotation.Normalized()), ToBt(center)), layerMask, includeTriggers});
}

// Tests a temporary object against the world and lists each touched collider once.
std::vector<Collider*> PhysicsWorld::Overlap(const ShapeQuery& query) {
    Rebuild();
    // The probe is not added to the world, so it takes no part in the simulation and needs no
    // removal.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&query.shape));
    probe.setWorldTransform(query.pose);
    OverlapCollector collector;
    // The collector compares addresses with this to tell the probe from what it touches, so it has
    // to be set before the test.
    collector.query = &probe;
    collector.m_collisionFilterGroup = -1;
    collector.m_collisionFilterMask = static_cast<int>(query.layerMask);
    collector.includeTriggers = query.includeTriggers;
    impl_->world.contactTest(&probe, collector);
    std::vector<Collider*> colliders;
    for (const auto& [object, part, child] : collector.found) {
        const BulletBody& body = *static_cast<const BulletBody*>(object->getUserPointer());
        const std::size_t index = ChildOf(body, part, child);
        Collider* collider = index < body.colliderComponents.size() ? body.colliderComponents[index] : nullptr;
        // Several points, or several triangles of one mesh, lead to the same collider; the first
        // sighting fixes its place in the list.
        if (collider && std::find(colliders.begin(), colliders.end(), collider) == colliders.end()) colliders.push_back(collider);
    }
    return colliders;
}

}  // namespace engine
