/*
 * Casts a ray from the camera on the same object through the pointer and appends a result for each
 * collider hit. Physics2DRaycaster builds on the same camera lookup, priorities and mask, and
 * replaces only the query.
 */
#include "engine/ui/events/PhysicsRaycaster.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"

namespace engine {

// Null when the object has no camera; Raycast then adds nothing.
Camera* PhysicsRaycaster::eventCamera() const { return GetSceneObject().GetComponent<Camera>(); }

// These hits claim no rank of their own, which leaves their order to the comparer's other keys.
int PhysicsRaycaster::sortOrderPriority() const { return kNoPriority; }

int PhysicsRaycaster::renderOrderPriority() const { return kNoPriority; }

std::uint32_t PhysicsRaycaster::finalEventMask() const {
    const Camera* camera = eventCamera();
    // A layer must be set in both masks: 0b0110 with a culling mask of 0b0011 leaves 0b0010.
    // Without a camera no layer is left.
    return camera ? eventMask & static_cast<std::uint32_t>(camera->cullingMask) : 0u;
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (!camera || !camera->PixelRect().Contains(eventData.position)) return;
    const Ray ray = camera->ScreenPointToRay(Vector3(eventData.position.x, eventData.position.y, 0.0f));
    RayQuery query;
    query.origin = ray.Origin();
    query.direction = ray.Direction();
    // The reach is the depth between the clip planes: 1000 and 0.3 give 999.7.
    query.maxDistance = camera->farClipPlane - camera->nearClipPlane;
    query.layerMask = finalEventMask();
    const auto hits = PhysicsWorld::Instance().RaycastAll(query);
    float index = 0.0f;
    for (const RaycastHit& hit : hits) {
        if (!hit.collider) continue;
        RaycastResult result;
        result.gameObject = &hit.collider->GetSceneObject();
        result.module = this;
        result.distance = hit.distance;
        // Follows the order of the query's hits and matters only on ties, as the comparer looks at
        // distance first.
        result.index = index++;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = eventData.position;
        results.push_back(result);
    }
}

}  // namespace engine
