#include "engine/physics/Joint.hpp"

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Handle<Rigidbody>(body);
    Refresh();
}

void Joint::Refresh() { PhysicsWorld::Instance().MarkJointChanged(GetInstanceId()); }

void Joint::HandleCreate() { Refresh(); }

void Joint::HandleActiveInHierarchyChanged(bool /*active*/) { Refresh(); }

void Joint::HandleDestroy() {
    if (PhysicsWorld::Exists()) PhysicsWorld::Instance().MarkJointChanged(GetInstanceId());
}

}  // namespace engine
