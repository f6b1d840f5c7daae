/*
 * Manages the life of the 3D physics world, its layer matrix, its queues of changes and the
 * delivery of its events. The world is created on first use and hooks itself into two player
 * phases, one that steps it and one that delivers contacts and joint breaks. Components don't
 * alter library bodies from here: they queue the ids of changed objects and joints. Scripts are
 * told of joint breaks after the step, from a list the world keeps until then.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <string>

namespace engine {

namespace {

constexpr int kLayerCount = 32;

// Empty until Instance() first runs, and again after the process stores reset it. Keeping it
// inside a function avoids depending on the order of static initialisation.
std::unique_ptr<PhysicsWorld>& Store() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

PhysicsWorld& PhysicsWorld::Instance() {
    auto& world = Store();
    if (!world) {
        // The flag outlives the world. If the world is reset and later created again, the cleanup
        // is not registered twice, but the hooks below are added anew for the player current at
        // that time.
        static bool registered = false;
        if (!registered) {
            // Bodies hold the library's objects: they go with the player, before its own parts.
            ProcessStores::Register(ProcessStores::Stage::Holders, "physics world", [] { Store().reset(); });
            registered = true;
        }
        world.reset(new PhysicsWorld());
        PhysicsWorld* self = world.get();
        self->stepHook_ = Player::Current().AddHook(FramePhase::PhysicsWorld, hook_order::kDefault,
                                                    [self] { self->Step(static_cast<float>(Time::FixedTimeStep())); });
        self->contactsHook_ = Player::Current().AddHook(FramePhase::Contacts, hook_order::kDefault,
                                                        [self] { self->DeliverEvents(); });
    }
    return *world;
}

// Lets teardown code ask for the world without creating one, as Instance() would.
bool PhysicsWorld::Exists() { return Store() != nullptr; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        // Names the first bad layer: for a = 40 and b = 50 it reports 40.
        Log::Error("PhysicsWorld: layer out of range (0 to 31): " + std::to_string(ValidLayer(a) ? b : a));
        return;
    }
    // Run in both directions to keep the matrix symmetric. Turning off layers 3 and 5 clears bit 5
    // in mask 3 and bit 3 in mask 5.
    auto set = [&](int from, int to) {
        if (collide) layerMasks_[from] |= 1u << to;
        else layerMasks_[from] &= ~(1u << to);
    };
    set(a, b);
    set(b, a);
    // Every body's filter changes with the matrix.
    for (InstanceId id : BodyObjects()) changed_.push_back(id);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (layerMasks_[a] & (1u << b)) != 0;
}

// Queues an object once, however often it changes. Ids are kept instead of pointers, so an object
// destroyed in the meantime leaves no dangling pointer in the queue.
void PhysicsWorld::MarkChanged(SceneObject& object) {
    const InstanceId id = object.GetInstanceId();
    if (std::find(changed_.begin(), changed_.end(), id) == changed_.end()) changed_.push_back(id);
}

// Losing a collider counts as a change of its object; only the object's id is queued.
void PhysicsWorld::Forget(Collider& collider) {
    MarkChanged(collider.GetSceneObject());
}

void PhysicsWorld::Forget(Rigidbody& body) {
    MarkChanged(body.GetSceneObject());
}

void PhysicsWorld::DeliverEvents() {
    contacts_.Deliver();
    std::vector<BrokenJoint> broken;
    // The list is emptied before any message goes out, so a handler that leads to new entries
    // can't disturb this loop.
    broken.swap(brokenJoints_);
    for (const BrokenJoint& joint : broken) {
        // The handle is resolved at delivery, since the object may be gone by now, possibly
        // through an earlier handler in this loop.
        auto* object = Handle<SceneObject>(joint.object).Get();
        if (object) object->SendMessage("OnJointBreak", Value(joint.force), SendMessageOptions::DontRequireReceiver);
    }
}

void PhysicsWorld::MarkJointChanged(InstanceId joint) {
    if (std::find(changedJoints_.begin(), changedJoints_.end(), joint) == changedJoints_.end()) changedJoints_.push_back(joint);
}

}  // namespace engine
