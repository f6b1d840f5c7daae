#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/LayoutSource.hpp"
#include "engine/ui/RectTransformListener.hpp"

#include <array>
#include <vector>

namespace engine {

class RectTransform;

// Space kept free inside a rectangle's edges.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Where content sits in space larger than it needs: rows upper, middle, lower; columns left,
// centre, right.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// Places the active children of its object (those not ignoring layout), and tells the layout
// above what room they need. Children are positioned from the top-left corner inside the padding.
class LayoutGroup : public Behaviour, public LayoutSource, public LayoutController, public RectTransformListener {
public:
    const RectOffset& Padding() const { return padding_; }
    void SetPadding(const RectOffset& padding) { Change(padding_, padding); }
    TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { Change(childAlignment_, alignment); }

    float MinWidth() const override { return totalMin_[0]; }
    float PreferredWidth() const override { return totalPreferred_[0]; }
    float FlexibleWidth() const override { return totalFlexible_[0]; }
    float MinHeight() const override { return totalMin_[1]; }
    float PreferredHeight() const override { return totalPreferred_[1]; }
    float FlexibleHeight() const override { return totalFlexible_[1]; }
    void CalculateLayoutInputHorizontal() override;

    bool ControlsChildren() const override { return true; }
    bool ControllerActive() const override { return IsActiveAndEnabled(); }
    void OnRectTransformDimensionsChange() override;
    void OnEnabled() override { SetDirty(); }
    void OnDisabled() override { SetDirty(); }

    RectTransform& GetRectTransform() const;

protected:
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    const std::vector<RectTransform*>& RectChildren() const { return children_; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float TotalMin(int axis) const { return totalMin_[static_cast<std::size_t>(axis)]; }
    float TotalPreferred(int axis) const { return totalPreferred_[static_cast<std::size_t>(axis)]; }
    float TotalFlexible(int axis) const { return totalFlexible_[static_cast<std::size_t>(axis)]; }
    // Alignment along an axis as a fraction: 0 left/top, 0.5 centre, 1 right/bottom.
    float AlignmentOnAxis(int axis) const;
    // Where content needing `requiredSpaceWithoutPadding` starts, from the top-left, aligned.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child's edge `position` from the top-left, with `size` (or its own size when negative).
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size = -1.0f);

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> children_;
    std::array<float, 2> totalMin_{0.0f, 0.0f};
    std::array<float, 2> totalPreferred_{0.0f, 0.0f};
    std::array<float, 2> totalFlexible_{0.0f, 0.0f};
};

}  // namespace engine
