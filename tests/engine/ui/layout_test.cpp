/*
 * Builds small panels with layout components, runs frames through the fixture and compares the
 * resulting rectangles with positions worked out by hand. A test sets up a parent, gives it
 * children of known size, changes settings and calls Frames, because the layout is applied during
 * a frame and not by the setters. Table-driven tests reuse one panel, so a case must set whatever
 * the previous case changed. The last test reads the rebuild counter instead, to check how often
 * layout work happens.
 */
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RatioFitter.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::RectTransform;
using engine::Vector2;

class LayoutTest : public hub::test::UiFixture {
protected:
    // A child's top-left corner measured from its parent's top-left corner, y growing downwards.
    static Vector2 FromTopLeft(const RectTransform& child) {
        // World corner 1 is the top-left one. World y grows upwards, so the y difference is taken
        // parent minus child to grow downwards. The child must have a RectTransform parent, as the
        // pointer is used unchecked, and the result equals layout units only while nothing above
        // is scaled or rotated.
        const auto own = child.GetWorldCorners();
        const auto parent = child.ParentRectTransform()->GetWorldCorners();
        return {own[1].x - parent[1].x, parent[1].y - own[1].y};
    }
    static void ExpectAt(const RectTransform& child, Vector2 expected, const char* what) {
        const Vector2 at = FromTopLeft(child);
        EXPECT_NEAR(at.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(at.y, expected.y, 1e-3f) << what;
    }
    RectTransform& Panel(Vector2 size) {
        // With both anchors on the same point the size delta is the whole size, so the panel
        // measures exactly what the caller passes.
        return AddRect(CanvasRect(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    }
    std::vector<RectTransform*> Children(RectTransform& parent, const std::vector<Vector2>& sizes) {
        std::vector<RectTransform*> made;
        for (const Vector2& size : sizes) {
            // Children start stacked on the parent's centre, so a position a test expects
            // elsewhere must come from the layout group.
            made.push_back(&AddRect(parent, "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size));
        }
        return made;
    }
};

// Expected left edges and top edges of the three children for one alignment, in FromTopLeft
// coordinates.
struct RowCase {
    engine::TextAnchor alignment;
    float x[3];
    float y[3];
};

TEST_F(LayoutTest, ARowKeepsPaddingAndSpacingAndAlignsItsChildren) {
    using engine::TextAnchor;
    // Padding is left 10, right 20, top 5, bottom 15. The row needs 40 + 50 + 60 + 2 * 7 = 164 of
    // the 270 units inside it, leaving 106: the first child starts at 10, at 10 + 53 = 63 or at 10
    // + 106 = 116. Across the row each child is aligned alone in the 80 units of height, so the 20
    // high child centres at 5 + 30 = 35.
    const RowCase cases[] = {
        {TextAnchor::UpperLeft, {10, 57, 114}, {5, 5, 5}},
        {TextAnchor::MiddleCenter, {63, 110, 167}, {35, 30, 40}},
        {TextAnchor::LowerRight, {116, 163, 220}, {65, 55, 75}},
    };
    auto& panel = Panel({300, 100});
    auto& row = panel.GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>();
    row.SetPadding({10, 20, 5, 15});
    row.SetSpacing(7);
    row.SetChildControlWidth(false);
    row.SetChildControlHeight(false);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    const auto children = Children(panel, {{40, 20}, {50, 30}, {60, 10}});
    // Were this child counted, its 10 units and another spacing would shift the row. Its own
    // centred place is (300 - 10) / 2 = 145 and (100 - 10) / 2 = 45.
    auto& ignored = AddRect(panel, "Ignored", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    ignored.GetSceneObject().AddComponent<engine::LayoutElement>().SetIgnoreLayout(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        row.SetChildAlignment(c.alignment);
        Frames(1);
        for (int i = 0; i < 3; ++i) ExpectAt(*children[static_cast<std::size_t>(i)], {c.x[i], c.y[i]}, "child");
        EXPECT_FLOAT_EQ(children[1]->GetRect().width, 50.0f) << "sizes stay without child control";
        ExpectAt(ignored, {145, 45}, "a child that ignores layout stays put");
    }
}

TEST_F(LayoutTest, AColumnSharesRoomByMinimumPreferredAndFlexibleAndAFitterShrinksIt) {
    auto& panel = Panel({200, 300});
    auto& column = panel.GetSceneObject().AddComponent<engine::VerticalLayoutGroup>();
    column.SetPadding({10, 10, 10, 10});
    column.SetSpacing(5);
    // With forced expansion off, spare height goes by the flexible weights alone. Width keeps its
    // default, which the 180 below relies on.
    column.SetChildForceExpandHeight(false);
    const auto children = Children(panel, {{1, 1}, {1, 1}, {1, 1}});
    auto& a = children[0]->GetSceneObject().AddComponent<engine::LayoutElement>();
    a.SetMinHeight(20);
    a.SetPreferredHeight(40);
    auto& b = children[1]->GetSceneObject().AddComponent<engine::LayoutElement>();
    b.SetPreferredHeight(50);
    b.SetFlexibleHeight(1);
    auto& c = children[2]->GetSceneObject().AddComponent<engine::LayoutElement>();
    c.SetPreferredHeight(30);
    c.SetFlexibleHeight(2);
    Frames(1);
    // The room for children is 300 - 20 padding - 10 spacing = 270. Preferred heights take 40 + 50
    // + 30 = 120, and the spare 150 is split 1 to 2 between the flexible children, giving 50 + 50
    // and 30 + 100. The tops add up the same way: 10, 10 + 40 + 5 = 55, 55 + 100 + 5 = 160.
    const float heights[] = {40, 100, 130};
    const float tops[] = {10, 55, 160};
    for (int i = 0; i < 3; ++i) {
        const auto& child = *children[static_cast<std::size_t>(i)];
        EXPECT_NEAR(child.GetRect().height, heights[i], 1e-3f);
        EXPECT_NEAR(child.GetRect().width, 180.0f, 1e-3f) << "force-expanded across";
        ExpectAt(child, {10, tops[i]}, "child");
    }

    auto& fitter = panel.GetSceneObject().AddComponent<engine::ContentSizeFitter>();
    fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    Frames(1);
    // The fitter sizes the panel to the column's preferred height, 120 + 10 + 20 = 150, so no
    // spare height is left and flexible children fall back to their preferred sizes.
    EXPECT_NEAR(panel.GetRect().height, 150.0f, 1e-3f);
    EXPECT_NEAR(children[1]->GetRect().height, 50.0f, 1e-3f);
    ExpectAt(*children[2], {10, 110}, "last child once fitted");
    fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::MinSize);
    Frames(1);
    // Minimum heights are 20, 0 and 0, as two children set none; padding and spacing add 30.
    EXPECT_NEAR(panel.GetRect().height, 50.0f, 1e-3f);
}

struct GridCase {
    const char* name;
    engine::GridLayoutGroup::Corner corner;
    engine::GridLayoutGroup::Axis axis;
    engine::GridLayoutGroup::Constraint constraint;
    Vector2 at[3];  // children 0, 2 and 4
};

TEST_F(LayoutTest, AGridFillsItsCellsFromTheStartCornerAlongTheStartAxis) {
    using G = engine::GridLayoutGroup;
    // Cells step by 110 across and 60 down, so 320 x 200 holds three columns or three rows. By
    // rows, child 4 is the second cell of the second row: (110, 60). From the lower right the five
    // children still occupy two rows, so child 0 sits at (220, 60) and not at the panel's bottom
    // edge. By columns, child 2 ends the first column at y 120. Two fixed columns put children 0,
    // 2 and 4 below each other.
    const GridCase cases[] = {
        {"upper left, by rows", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible,
         {{0, 0}, {220, 0}, {110, 60}}},
        {"lower right, by rows", G::Corner::LowerRight, G::Axis::Horizontal, G::Constraint::Flexible,
         {{220, 60}, {0, 60}, {110, 0}}},
        {"upper left, by columns", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible,
         {{0, 0}, {0, 120}, {110, 60}}},
        {"two fixed columns", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount,
         {{0, 0}, {0, 60}, {0, 120}}},
    };
    auto& panel = Panel({320, 200});
    auto& grid = panel.GetSceneObject().AddComponent<G>();
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 10});
    // Set once for the whole table, yet it matters just for the fixed column case; the flexible
    // cases show that the count is ignored there.
    grid.SetConstraintCount(2);
    const auto children = Children(panel, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetStartCorner(c.corner);
        grid.SetStartAxis(c.axis);
        grid.SetConstraint(c.constraint);
        Frames(1);
        for (int i = 0; i < 3; ++i) ExpectAt(*children[static_cast<std::size_t>(2 * i)], c.at[i], "child");
        EXPECT_EQ(children[3]->GetRect().Size(), Vector2(100, 50));
    }
}

struct AspectCase {
    engine::AspectRatioFitter::AspectMode mode;
    float ratio;
    Vector2 size;
};

TEST_F(LayoutTest, AnAspectFitterKeepsTheRatioAgainstItsParentOrOneSide) {
    using A = engine::AspectRatioFitter;
    // The parent is 400 x 200. At ratio 1, fitting takes the shorter side (200 x 200) and
    // enveloping the longer (400 x 400); at ratio 4 the width is the limit, 400 / 4 = 100. The
    // one-sided modes start from the child's own 120 x 80: 120 / 2 = 60 and 80 * 2 = 160.
    const AspectCase cases[] = {
        {A::AspectMode::FitInParent, 1.0f, {200, 200}},
        {A::AspectMode::EnvelopeParent, 1.0f, {400, 400}},
        {A::AspectMode::FitInParent, 4.0f, {400, 100}},
        {A::AspectMode::WidthControlsHeight, 2.0f, {120, 60}},
        {A::AspectMode::HeightControlsWidth, 2.0f, {160, 80}},
    };
    auto& panel = Panel({400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A fresh child per case, since the fitter overwrites the size that the one-sided modes
        // read.
        auto& child = AddRect(panel, "Child", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 80});
        auto& fitter = child.GetSceneObject().AddComponent<A>();
        fitter.SetAspectRatio(c.ratio);
        fitter.SetAspectMode(c.mode);
        Frames(1);
        EXPECT_NEAR(child.GetRect().width, c.size.x, 1e-3f);
        EXPECT_NEAR(child.GetRect().height, c.size.y, 1e-3f);
        engine::DestroyImmediate(child.GetSceneObject());
    }
}

TEST_F(LayoutTest, AStillLayoutIsNotRebuiltAndAChangeRebuildsItOnce) {
    auto& panel = Panel({300, 100});
    panel.GetSceneObject().AddComponent<engine::HorizontalLayoutGroup>();
    const auto children = Children(panel, {{10, 10}, {10, 10}});
    auto& element = children[0]->GetSceneObject().AddComponent<engine::LayoutElement>();
    // Uses up the rebuild caused by the setup, so the count taken next is a steady baseline. The
    // counter is cumulative, hence the comparisons against it.
    Frames(1);
    const auto rebuilds = [] { return engine::CanvasUpdateRegistry::Instance().GetCounters().layoutRebuilds; };
    const auto before = rebuilds();
    Frames(3);
    EXPECT_EQ(rebuilds(), before);
    // Two changes before the next frame must merge into one rebuild, and the two frames after that
    // must add none.
    element.SetPreferredWidth(50);
    element.SetMinWidth(20);
    Frames(3);
    EXPECT_EQ(rebuilds(), before + 1);
    // A plain rectangle switched off leaves the row: the other one takes all the room.
    children[0]->GetSceneObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(rebuilds(), before + 2);
    EXPECT_NEAR(children[1]->GetRect().width, 300.0f, 1e-3f);
}

}  // namespace
