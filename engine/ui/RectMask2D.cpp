/*
 * Answers hit tests for a rectangular mask: while disabled or without a RectTransform it lets
 * every point pass, otherwise only points inside the rectangle.
 */
#include "engine/ui/RectMask2D.hpp"

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine {

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const {
    if (!IsActiveAndEnabled()) return true;
    const auto* rect = dynamic_cast<const RectTransform*>(&GetTransform());
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

}  // namespace engine
