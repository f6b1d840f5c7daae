#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Camera;
class RectTransform;

// Screen points against UI rectangles. Screen points are pixels from the bottom-left; a null
// camera means a screen-space overlay canvas, whose world space is the screen's pixels.
class RectTransformUtility {
public:
    // Where the line through the screen point meets the rectangle's plane; false when it
    // runs parallel to it or the plane lies behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // The same point in the rectangle's local space (the pivot is the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

}  // namespace engine
