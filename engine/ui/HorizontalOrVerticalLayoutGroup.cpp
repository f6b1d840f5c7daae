/*
 * Measures and places children in a single line, one axis at a time. CalcAlongAxis sums or
 * maximises the children's sizes into the group's totals, and SetChildrenAlongAxis later divides
 * the real size by those totals, so it needs the calculation for the same axis first. Both take
 * child sizes from ChildSizes, which keeps measuring and placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"

#include "engine/ui/LayoutUtility.hpp"
#include "engine/ui/RectTransform.hpp"

#include <algorithm>

namespace engine {

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    if (control_[axis]) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // With minimum equal to preferred, the interpolation in SetChildrenAlongAxis yields the
        // child's present size.
        min = preferred = axis == 0 ? child.GetRect().width : child.GetRect().height;
        flexible = 0.0f;
    }
    if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float padding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True when the axis runs across the line: axis 0 of a column or axis 1 of a row. Sizes then
    // combine by maximum instead of by sum.
    const bool acrossRow = isVertical != (axis == 1);
    const auto& children = RectChildren();
    for (const RectTransform* child : children) {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (acrossRow) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds spacing after every child, one too many. Padding 10, two minimums of 30 and
    // spacing 5 give 80, then 75. Without children the totals stay at the padding.
    if (!acrossRow && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const Rect& own = GetRectTransform().GetRect();
    const float size = axis == 0 ? own.width : own.height;
    const bool acrossRow = isVertical != (axis == 1);
    const float padding = static_cast<float>(axis == 0 ? Padding().Horizontal() : Padding().Vertical());
    const float alignment = AlignmentOnAxis(axis);
    const auto& children = RectChildren();
    if (acrossRow) {
        const float inner = size - padding;
        for (RectTransform* child : children) {
            float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
            ChildSizes(*child, axis, min, preferred, flexible);
            // A flexible child may fill the inner space, others stop at preferred. With size 200,
            // padding 20, minimum 50 and preferred 80, the slot is 180 or 80.
            const float required = std::clamp(inner, min, flexible > 0.0f ? std::max(min, size) : preferred);
            const float start = GetStartOffset(axis, required);
            if (control_[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned within its slot: 60 in a slot of 100 at
                // alignment 0.5 moves by 20.
                const float own_size = axis == 0 ? child->GetRect().width : child->GetRect().height;
                SetChildAlongAxis(*child, axis, start + (required - own_size) * alignment);
            }
        }
        return;
    }
    float position = static_cast<float>(axis == 0 ? Padding().left : Padding().top);
    float perFlexible = 0.0f;
    const float surplus = size - TotalPreferred(axis);
    if (surplus > 0.0f) {
        if (TotalFlexible(axis) == 0.0f) {
            // Nobody takes the surplus, so the whole line shifts by the alignment. Padding is
            // subtracted because GetStartOffset adds it again.
            position = GetStartOffset(axis, TotalPreferred(axis) - padding);
        } else {
            perFlexible = surplus / TotalFlexible(axis);
        }
    }
    float towardsPreferred = 0.0f;
    // Equal totals would divide by zero. With minimum 100, preferred 200 and size 150 the factor
    // is 0.5; below the minimum it stays 0 and the children overflow.
    if (TotalMin(axis) != TotalPreferred(axis)) {
        towardsPreferred = std::clamp((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)), 0.0f, 1.0f);
    }
    const auto place = [&](RectTransform* child) {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
        ChildSizes(*child, axis, min, preferred, flexible);
        const float childSize = min + (preferred - min) * towardsPreferred + flexible * perFlexible;
        if (control_[axis]) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float ownSize = axis == 0 ? child->GetRect().width : child->GetRect().height;
            SetChildAlongAxis(*child, axis, position + (childSize - ownSize) * alignment);
        }
        // Advances by the slot, not by the child's own size, so uncontrolled children keep the
        // computed spacing.
        position += childSize + spacing_;
    };
    if (reverse_) {
        // Only the order of visiting changes: the last child takes the first position at the left
        // or top.
        std::for_each(children.rbegin(), children.rend(), place);
    } else {
        std::for_each(children.begin(), children.end(), place);
    }
}

}  // namespace engine
