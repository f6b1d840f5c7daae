/*
 * Reports a 2D joint to its world by instance id whenever it is created, switched, reconnected,
 * copied or destroyed; the world does the building.
 */
#include "engine/physics/Joint2D.hpp"

#include "engine/core/ObjectCopy.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace engine {

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = Handle<Rigidbody2D>(body);
    Refresh();
}

void Joint2D::OnCopied(const Component& original, const CopyMap& map) {
    const auto& source = static_cast<const Joint2D&>(original);
    anchor = source.anchor;
    connectedAnchor = source.connectedAnchor;
    // Goes through the map because the source's own handle would tie a joint copied together with
    // its connected body to the original body.
    connectedBody_ = Handle<Rigidbody2D>(ObjectCopy::Remap(map, source.connectedBody_.Id()));
    Refresh();
}

void Joint2D::Refresh() { PhysicsWorld2D::Instance().MarkJointChanged(GetInstanceId()); }

void Joint2D::HandleCreate() { Refresh(); }

void Joint2D::HandleActiveInHierarchyChanged(bool /*active*/) { Refresh(); }

void Joint2D::HandleDestroy() {
    if (PhysicsWorld2D::Exists()) PhysicsWorld2D::Instance().MarkJointChanged(GetInstanceId());
}

}  // namespace engine
