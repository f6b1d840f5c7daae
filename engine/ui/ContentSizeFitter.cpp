/*
 * Resizes its rectangle per axis from the sizes LayoutUtility reports. Setters and callbacks only
 * mark the layout for rebuild; the resize happens in Fit, when the layout pass calls
 * SetLayoutHorizontal and SetLayoutVertical.
 */
#include "engine/ui/ContentSizeFitter.hpp"

#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/LayoutUtility.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (fit_[0] == mode) return;
    fit_[0] = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (fit_[1] == mode) return;
    fit_[1] = mode;
    SetDirty();
}

// Silent during the layout pass, since the registry refuses requests then and a resize made by Fit
// must not ask for another.
void ContentSizeFitter::SetDirty() {
    if (!HasOwner() || !IsActiveAndEnabled() || CanvasUpdateRegistry::IsRebuildingLayout()) return;
    if (auto* rect = dynamic_cast<RectTransform*>(&GetTransform())) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Axis 0 is horizontal, 1 vertical. An unconstrained axis keeps its size.
void ContentSizeFitter::Fit(int axis) {
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    const FitMode mode = fit_[axis];
    if (!rect || mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine
