/*
 * Supplies the shared steps of layout groups: gathering the children, storing the totals per axis
 * and turning a position into anchors. The horizontal calculation fills children_, so it must
 * precede any step that uses the list.
 */
#include "engine/ui/LayoutGroup.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

RectTransform& LayoutGroup::GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

void LayoutGroup::SetDirty() {
    // Placing children during a rebuild can itself report changes; marking then would ask for
    // another rebuild from inside the current one.
    if (!HasOwner() || CanvasUpdateRegistry::IsRebuildingLayout()) return;
    if (auto* rect = dynamic_cast<RectTransform*>(&GetTransform())) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    if (IsActiveAndEnabled()) SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    for (Transform* child : GetTransform().Children()) {
        auto* rect = dynamic_cast<RectTransform*>(child);
        if (!rect || !rect->GetSceneObject().ActiveInHierarchy() || LayoutElement::Ignored(rect->GetSceneObject())) continue;
        children_.push_back(rect);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    const auto i = static_cast<std::size_t>(axis);
    totalMin_[i] = min;
    totalPreferred_[i] = preferred;
    totalFlexible_[i] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The alignment counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, so 1.0
    // across and 0.5 down.
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float padding = static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    const float available = axis == 0 ? GetRectTransform().GetRect().width : GetRectTransform().GetRect().height;
    // May be negative; centred content then overflows equally on both sides.
    const float surplus = available - (requiredSpaceWithoutPadding + padding);
    const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    return start + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    // Anchored at the parent's top-left, so positions read from there.
    child.SetAnchorMin({0.0f, 1.0f});
    child.SetAnchorMax({0.0f, 1.0f});
    // A negative size keeps the child's own. Resizing comes first because the pivot offset below
    // uses the final size.
    if (size >= 0.0f) child.SetSizeWithCurrentAnchors(axis, size);
    const Vector2 childSize = child.GetRect().Size();
    Vector2 anchored = child.AnchoredPosition();
    if (axis == 0) {
        anchored.x = position + childSize.x * child.Pivot().x;
    } else {
        // Positions count downwards but anchored y points up: position 10, height 40 and pivot 0.5
        // give -30.
        anchored.y = -position - childSize.y * (1.0f - child.Pivot().y);
    }
    child.SetAnchoredPosition(anchored);
}

}  // namespace engine
