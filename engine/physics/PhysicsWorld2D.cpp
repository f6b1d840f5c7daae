/*
 * Manages the life of the 2D physics world, its layer matrix, its change queues, its event
 * delivery and the filter for queries. Like the 3D world it is created on first use and hooks its
 * step and its event delivery into the player's PhysicsWorld and Contacts phases. Components queue
 * ids of changed objects and joints. Changes to the layer matrix are applied at once instead of
 * through that queue.
 */
#include "engine/physics/PhysicsWorld2D.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Collider2D.hpp"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Holds null until the first Instance() and again after a reset by the process stores.
std::unique_ptr<PhysicsWorld2D>& Store() {
    static std::unique_ptr<PhysicsWorld2D> world;
    return world;
}

}  // namespace

PhysicsWorld2D& PhysicsWorld2D::Instance() {
    auto& world = Store();
    if (!world) {
        // Stays true after a reset, so a world created later reuses the cleanup already registered
        // while adding its own hooks.
        static bool registered = false;
        if (!registered) {
            ProcessStores::Register(ProcessStores::Stage::Holders, "physics world 2D", [] { Store().reset(); });
            registered = true;
        }
        world.reset(new PhysicsWorld2D());
        // The hooks capture this plain pointer, so they must not run once the world is gone.
        PhysicsWorld2D* self = world.get();
        self->stepHook_ = Player::Current().AddHook(FramePhase::PhysicsWorld, hook_order::kDefault,
                                                    [self] { self->Step(static_cast<float>(Time::FixedTimeStep())); });
        self->contactsHook_ = Player::Current().AddHook(FramePhase::Contacts, hook_order::kDefault,
                                                        [self] { self->DeliverEvents(); });
    }
    return *world;
}

bool PhysicsWorld2D::Exists() { return Store() != nullptr; }

void PhysicsWorld2D::MarkChanged(SceneObject& object) {
    const InstanceId id = object.GetInstanceId();
    if (std::find(changed_.begin(), changed_.end(), id) == changed_.end()) changed_.push_back(id);
}

// Keeps each joint in the queue once. The search is linear, so its cost grows with the number of
// joints waiting.
void PhysicsWorld2D::MarkJointChanged(InstanceId joint) {
    if (std::find(changedJoints_.begin(), changedJoints_.end(), joint) == changedJoints_.end()) changedJoints_.push_back(joint);
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    const auto valid = [](int layer) { return layer >= 0 && layer < 32; };
    if (!valid(a) || !valid(b)) {
        Log::Error("PhysicsWorld2D: layer out of range (0 to 31): " + std::to_string(valid(a) ? b : a));
        return;
    }
    // A set bit means the pair makes contacts, so ignoring clears it. Both directions are written:
    // ignoring 2 and 4 clears bit 4 in mask 2 and bit 2 in mask 4.
    const auto set = [&](int from, int to) {
        if (ignore) layerMasks_[static_cast<std::size_t>(from)] &= ~(1u << to);
        else layerMasks_[static_cast<std::size_t>(from)] |= 1u << to;
    };
    set(a, b);
    set(b, a);
    // Needed after both masks are written, so that the matrix is applied in its symmetric form.
    ApplyLayerMatrix();
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
    // An invalid layer answers false, which here reads as "not ignored". The check also keeps the
    // index and the shift below in range.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld2D::DeliverEvents() {
    contacts_.Deliver();
    std::vector<BrokenJoint> broken;
    // Handlers may cause further entries, so the loop works on a list of its own and the member
    // starts empty.
    broken.swap(brokenJoints_);
    for (const BrokenJoint& joint : broken) {
        auto* object = Handle<SceneObject>(joint.object).Get();
        // An object already being destroyed gets no message. The message carries a reference to
        // the broken joint, not the force as in 3D.
        if (object && !object->IsBeingDestroyed()) {
            object->SendMessage("OnJointBreak2D", Value(ObjectRef{joint.joint}), SendMessageOptions::DontRequireReceiver);
        }
    }
}

// The layer range is tested before the shift, because shifting a 32-bit value by 32 or more is
// undefined. Depth limits are inclusive: with minDepth 0 and maxDepth 5, an object at z = 5 passes
// and one at 5.1 does not.
bool PhysicsWorld2D::Passes(const Collider2D& collider, const Filter2D& filter) const {
    const SceneObject& object = collider.GetSceneObject();
    if (object.Layer() < 0 || object.Layer() > 31 || !(filter.layerMask & (1u << object.Layer()))) return false;
    const float depth = object.GetTransform().Position().z;
    return depth >= filter.minDepth && depth <= filter.maxDepth;
}

}  // namespace engine
