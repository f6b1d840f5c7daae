/*
 * Decides whether the mask is in force and whether a screen point passes it, and keeps a flag on
 * the CanvasRenderer in step with the component being enabled.
 */
#include "engine/ui/Mask.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine {

Graphic* Mask::GetGraphic() const { return GetSceneObject().GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
    const Graphic* graphic = GetGraphic();
    return IsActiveAndEnabled() && graphic && graphic->IsActiveAndEnabled();
}

bool Mask::IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const {
    // A mask that is not in force restricts nothing, so every point passes.
    if (!MaskEnabled()) return true;
    const auto* rect = dynamic_cast<const RectTransform*>(&GetTransform());
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Mask::OnEnabled() {
    // Follows this component alone: the flag is set even when the graphic is missing or disabled.
    if (auto* renderer = GetSceneObject().GetComponent<CanvasRenderer>()) renderer->hasPopInstruction = true;
}

void Mask::OnDisabled() {
    if (auto* renderer = GetSceneObject().GetComponent<CanvasRenderer>()) renderer->hasPopInstruction = false;
}

}  // namespace engine
