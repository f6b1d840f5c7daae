#pragma once

#include "engine/ui/LayoutGroup.hpp"

namespace engine {

// Children in one row or one column with `spacing` between them. With child control the group
// sets the children's sizes from their layout sizes (minimum, then towards preferred as room
// allows, then flexible shares of what is left); with force expand every child counts as at
// least flexible 1. Without control the children keep their sizes and only move.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { Change(spacing_, spacing); }
    bool ChildForceExpandWidth() const { return forceExpand_[0]; }
    bool ChildForceExpandHeight() const { return forceExpand_[1]; }
    bool ChildControlWidth() const { return control_[0]; }
    bool ChildControlHeight() const { return control_[1]; }
    bool ReverseArrangement() const { return reverse_; }
    void SetChildForceExpandWidth(bool on) { Change(forceExpand_[0], on); }
    void SetChildForceExpandHeight(bool on) { Change(forceExpand_[1], on); }
    void SetChildControlWidth(bool on) { Change(control_[0], on); }
    void SetChildControlHeight(bool on) { Change(control_[1], on); }
    void SetReverseArrangement(bool on) { Change(reverse_, on); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;

    float spacing_ = 0.0f;
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool reverse_ = false;
};

}  // namespace engine
