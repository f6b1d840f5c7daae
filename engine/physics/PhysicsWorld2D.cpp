#include "engine/physics/PhysicsWorld2D.hpp"

#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider2D.hpp"

#include <algorithm>

namespace engine {

namespace {

std::unique_ptr<PhysicsWorld2D>& Store() {
    static std::unique_ptr<PhysicsWorld2D> world;
    return world;
}

}  // namespace

PhysicsWorld2D& PhysicsWorld2D::Instance() {
    auto& world = Store();
    if (!world) {
        static bool registered = false;
        if (!registered) {
            ProcessStores::Register(ProcessStores::Stage::Holders, "physics world 2D", [] { Store().reset(); });
            registered = true;
        }
        world.reset(new PhysicsWorld2D());
        PhysicsWorld2D* self = world.get();
        self->stepHook_ = Player::Current().AddHook(FramePhase::PhysicsWorld, hook_order::kDefault,
                                                    [self] { self->Step(static_cast<float>(Time::FixedTimeStep())); });
        self->contactsHook_ = Player::Current().AddHook(FramePhase::Contacts, hook_order::kDefault,
                                                        [self] { self->contacts_.Deliver(); });
    }
    return *world;
}

bool PhysicsWorld2D::Exists() { return Store() != nullptr; }

void PhysicsWorld2D::MarkChanged(SceneObject& object) {
    const InstanceId id = object.GetInstanceId();
    if (std::find(changed_.begin(), changed_.end(), id) == changed_.end()) changed_.push_back(id);
}

bool PhysicsWorld2D::Passes(const Collider2D& collider, const Filter2D& filter) const {
    const SceneObject& object = collider.GetSceneObject();
    if (object.Layer() < 0 || object.Layer() > 31 || !(filter.layerMask & (1u << object.Layer()))) return false;
    const float depth = object.GetTransform().Position().z;
    return depth >= filter.minDepth && depth <= filter.maxDepth;
}

}  // namespace engine
