/*
 * Finds the 2D colliders under a pointer by carrying the camera's ray to the plane z = 0 and
 * asking the 2D world what overlaps that point. The colliders are then ranked by how far they lie
 * from the camera along z and appended as results. The camera and the layer mask come from
 * PhysicsRaycaster.
 */
#include "engine/ui/events/Physics2DRaycaster.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Camera* camera = eventCamera();
    if (!camera || !camera->PixelRect().Contains(eventData.position)) return;
    const Ray ray = camera->ScreenPointToRay(Vector3(eventData.position.x, eventData.position.y, 0.0f));
    // A ray along the plane never crosses it.
    if (std::abs(ray.Direction().z) < 1e-6f) return;
    // Solves origin.z + along * direction.z = 0: an origin at z -10 with a direction z of 0.5
    // gives 20.
    const float along = -ray.Origin().z / ray.Direction().z;
    // A negative value puts the plane behind the ray's origin, out of the camera's view.
    if (along < 0.0f) return;
    const Vector3 point = ray.GetPoint(along);

    Filter2D filter;
    filter.layerMask = finalEventMask();
    auto colliders = PhysicsWorld2D::Instance().OverlapPoint(Vector2(point.x, point.y), filter);
    const Vector3 eye = camera->GetTransform().Position();
    // Only the z difference counts, not the length of the ray: with the camera at z -10, colliders
    // at z 0 and 5 are 10 and 15 away.
    auto distance = [&eye](const Collider2D* c) { return std::abs(c->GetTransform().Position().z - eye.z); };
    std::stable_sort(colliders.begin(), colliders.end(),
                     [&distance](const Collider2D* a, const Collider2D* b) { return distance(a) < distance(b); });
    float index = 0.0f;
    for (Collider2D* collider : colliders) {
        RaycastResult result;
        result.gameObject = &collider->GetSceneObject();
        result.module = this;
        result.distance = distance(collider);
        result.index = index++;
        // The point takes the collider's own z in place of the plane's.
        result.worldPosition = Vector3(point.x, point.y, collider->GetTransform().Position().z);
        result.worldNormal = Vector3(0.0f, 0.0f, -1.0f);
        result.screenPosition = eventData.position;
        results.push_back(result);
    }
}

}  // namespace engine
