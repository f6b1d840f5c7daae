/*
 * Turns creation, activity changes, reconnection, copying and destruction of a joint into one and
 * the same mark on its instance id in the 3D world.
 */
#include "engine/physics/Joint.hpp"

#include "engine/core/ObjectCopy.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Handle<Rigidbody>(body);
    Refresh();
}

void Joint::OnCopied(const Component& original, const CopyMap& map) {
    const auto& source = static_cast<const Joint&>(original);
    anchor = source.anchor;
    axis = source.axis;
    connectedBody_ = Handle<Rigidbody>(ObjectCopy::Remap(map, source.connectedBody_.Id()));
    Refresh();
}

void Joint::Refresh() { PhysicsWorld::Instance().MarkJointChanged(GetInstanceId()); }

void Joint::HandleCreate() { Refresh(); }

void Joint::HandleActiveInHierarchyChanged(bool /*active*/) { Refresh(); }

void Joint::HandleDestroy() {
    // The world gets an id and no pointer, so the mark does not refer to the dying joint's memory.
    if (PhysicsWorld::Exists()) PhysicsWorld::Instance().MarkJointChanged(GetInstanceId());
}

}  // namespace engine
