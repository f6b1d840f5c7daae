/*
 * Holds the settings of a grid and splits its placing into one pass per axis. Each setter hands
 * its value to Change, and the two SetLayout overrides share SetCellsAlongAxis, with 0 for
 * horizontal and 1 for vertical. The sizes asked of the parent come from the two
 * CalculateLayoutInput overrides.
 */
#pragma once

#include "engine/ui/LayoutGroup.hpp"

namespace engine {

// The children in cells of one size, filled along startAxis from startCorner; the number of
// columns (or rows) is fixed by the constraint or follows from the room there is.
class GridLayoutGroup : public LayoutGroup {
public:
    // The values carry two separate choices: value % 2 is 1 for the right corners and value / 2 is
    // 1 for the lower ones, so LowerLeft = 2 splits into 0 and 1.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    const Vector2& CellSize() const { return cellSize_; }
    void SetCellSize(const Vector2& size) { Change(cellSize_, size); }
    const Vector2& Spacing() const { return spacing_; }
    void SetSpacing(const Vector2& spacing) { Change(spacing_, spacing); }
    Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner corner) { Change(startCorner_, corner); }
    Axis StartAxis() const { return startAxis_; }
    void SetStartAxis(Axis axis) { Change(startAxis_, axis); }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint constraint) { Change(constraint_, constraint); }
    int ConstraintCount() const { return constraintCount_; }
    // Clamped before the comparison with the field, so 0 or -3 is stored as 1 and the count stays
    // positive.
    void SetConstraintCount(int count) { Change(constraintCount_, count < 1 ? 1 : count); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
