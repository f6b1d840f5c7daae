/*
 * Converts between screen points and UI rectangles as a chain: the containment test asks for the
 * local point, which asks for the world point where a ray crosses the rectangle's plane. A miss at
 * that last step returns false up the whole chain and leaves the caller's output untouched. No
 * state is kept between calls.
 */
#include "engine/ui/RectTransformUtility.hpp"

#include "engine/math/Plane.hpp"
#include "engine/math/Ray.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    // Overlay: a line straight into the screen through the pixel.
    const Ray ray = camera ? camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f})
                           : Ray({screenPoint.x, screenPoint.y, -1.0e5f}, Vector3::forward);
    // The plane has no edges, so a point far outside the rectangle still gives a hit.
    const Plane plane(rect.Rotation() * Vector3::back, rect.Position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // Bounds and point are both in local space, and edges count as inside: a rect 100 wide with a
    // centred pivot spans x from -50 to 50, and 50 is a hit.
    const Rect& r = rect.GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

}  // namespace engine
