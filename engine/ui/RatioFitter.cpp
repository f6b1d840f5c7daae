/*
 * Applies the aspect ratio during the layout pass; setters and resize events only queue that pass.
 * The mode that derives height from width waits for the vertical step, when the width is settled,
 * while the others act in the horizontal step.
 */
#include "engine/ui/RatioFitter.hpp"

#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine {

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    SetDirty();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    // The lower bound also keeps the divisions by ratio_ away from zero.
    ratio = std::clamp(ratio, 0.001f, 1000.0f);
    if (ratio_ == ratio) return;
    ratio_ = ratio;
    SetDirty();
}

void AspectRatioFitter::SetDirty() {
    // Sizes set during the pass come back through OnRectTransformDimensionsChange; ignoring them
    // stops the fitter from queuing itself again.
    if (!HasOwner() || !IsActiveAndEnabled() || CanvasUpdateRegistry::IsRebuildingLayout()) return;
    if (auto* rect = dynamic_cast<RectTransform*>(&GetTransform())) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void AspectRatioFitter::SetLayoutHorizontal() {
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (!rect) return;
    if (mode_ == AspectMode::HeightControlsWidth) rect->SetSizeWithCurrentAnchors(0, rect->GetRect().height * ratio_);
    if (mode_ != AspectMode::FitInParent && mode_ != AspectMode::EnvelopeParent) return;
    // Stretched over the parent, then shrunk (fit) or grown (envelope) on one axis.
    const Vector2 parent = rect->ParentRect().Size();
    if (parent.x <= 0.0f || parent.y <= 0.0f) return;
    Vector2 size(parent.x, parent.x / ratio_);
    const bool tooTall = size.y > parent.y;
    // For a 200x100 parent, ratio 1 first gives 200x200: fit changes it to 100x100, envelope keeps
    // it.
    if ((mode_ == AspectMode::FitInParent) == tooTall) size = Vector2(parent.y * ratio_, parent.y);
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::one);
    rect->SetAnchoredPosition(Vector2::zero);
    // The anchors span the parent, so the delta is the difference: 100x100 in 200x100 gives (-100,
    // 0).
    rect->SetSizeDelta(size - parent);
}

void AspectRatioFitter::SetLayoutVertical() {
    auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
    if (rect && mode_ == AspectMode::WidthControlsHeight) rect->SetSizeWithCurrentAnchors(1, rect->GetRect().width / ratio_);
}

}  // namespace engine
