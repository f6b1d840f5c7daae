/*
 * Lays children out in cells of one fixed size, in lines that run along the start axis. The input
 * methods report the width and height the grid needs; SetCellsAlongAxis then sizes and places the
 * children. Column and row counts come from the constraint or, without one, from how many cells
 * fit. The flexible height depends on the current width, so the horizontal pass has to be applied
 * before the vertical input is calculated.
 */
#include "engine/ui/GridLayoutGroup.hpp"

#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Integer division rounded up: 7 children in lines of 3 give 9 / 3 = 3 lines. No children give 0.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// How many cells of `cell` with `spacing` fit into `room`.
int CellsThatFit(float room, float cell, float spacing) {
    // Guards the division below against a zero or negative step.
    if (cell + spacing <= 0.0f) return 1;
    // The last cell needs no gap after it, hence the extra spacing: room 320, cell 100, spacing 10
    // gives 330 / 110 = 3. The 0.001 keeps rounding errors from losing a cell that fits exactly.
    return std::max(1, static_cast<int>(std::floor((room + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(RectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, constraintCount_);
    } else {
        // Prefers a roughly square grid: 10 children give 4 columns, while the minimum stays at 1.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    // One gap fewer than columns: 3 cells of 100 with spacing 10 take 320, plus padding.
    const auto width = [&](int columns) {
        return static_cast<float>(Padding().Horizontal()) + (cellSize_.x + spacing_.x) * static_cast<float>(columns) -
               spacing_.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(RectChildren().size());
    int rows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        rows = CeilDiv(count, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
    } else {
        const float room = GetRectTransform().GetRect().width - static_cast<float>(Padding().Horizontal());
        rows = CeilDiv(count, CellsThatFit(room, cellSize_.x, spacing_.x));
    }
    const float height =
        static_cast<float>(Padding().Vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    // The horizontal pass only sizes the cells; the vertical one places them on both axes.
    if (axis == 0) {
        for (RectTransform* child : children) SetChildAlongAxis(*child, 0, 0.0f, cellSize_.x);
        return;
    }
    const int count = static_cast<int>(children.size());
    const Rect& own = GetRectTransform().GetRect();
    int columns = 1, rows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        columns = constraintCount_;
        rows = std::max(1, CeilDiv(count, columns));
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = constraintCount_;
        columns = std::max(1, CeilDiv(count, rows));
    } else {
        columns = CellsThatFit(own.width - static_cast<float>(Padding().Horizontal()), cellSize_.x, spacing_.x);
        rows = CellsThatFit(own.height - static_cast<float>(Padding().Vertical()), cellSize_.y, spacing_.y);
    }
    const bool byRows = startAxis_ == Axis::Horizontal;
    // Cells per line before wrapping: a line is a row when filling by rows, otherwise a column.
    const int perLine = byRows ? columns : rows;
    int usedColumns = 0, usedRows = 0;
    if (byRows) {
        // Counts only the cells in use, so alignment moves the filled block and not the empty
        // room. With 5 children, 3 columns and space for 4 rows, 2 rows are used.
        usedColumns = std::clamp(columns, 1, std::max(1, count));
        usedRows = std::clamp(rows, 1, std::max(1, CeilDiv(count, perLine)));
    } else {
        usedRows = std::clamp(rows, 1, std::max(1, count));
        usedColumns = std::clamp(columns, 1, std::max(1, CeilDiv(count, perLine)));
    }
    const Vector2 required((cellSize_.x + spacing_.x) * static_cast<float>(usedColumns) - spacing_.x,
                           (cellSize_.y + spacing_.y) * static_cast<float>(usedRows) - spacing_.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    // The corner's number is read as two bits: odd values mirror x, values 2 and 3 mirror y.
    const int corner = static_cast<int>(startCorner_);
    for (int i = 0; i < count; ++i) {
        // With 3 per line, child 4 lands at x 1, y 1 when filling by rows. Mirrored in x over 3
        // used columns, child 0 moves from column 0 to 2.
        int x = byRows ? i % perLine : i / perLine;
        int y = byRows ? i / perLine : i % perLine;
        if (corner % 2 == 1) x = usedColumns - 1 - x;
        if (corner / 2 == 1) y = usedRows - 1 - y;
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
    }
}

}  // namespace engine
