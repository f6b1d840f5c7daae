/*
 * Moves a scroll view by dragging, by wheel and through its scrollbar, and checks where the
 * content ends up. MakeView builds the view, Pull and Wheel feed pointer input over several
 * frames, and ContentY reads the result. The content is 400 pixels taller than the view, so its y
 * runs from 100 at the top to 500 at the bottom.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/ui/widgets/ScrollRect.hpp"
#include "engine/ui/widgets/Scrollbar.hpp"

namespace hub::test {
namespace {

using engine::MovementType;
using engine::Vector2;

class ScrollViews : public WidgetFixture {
protected:
    // A 200x200 view at the centre; its 200x600 content hangs from the view's top edge.
    engine::ScrollRect& MakeView(MovementType type) {
        auto& view = Shown("View", {0, 0}, {200, 200});
        auto& content = Rect("Content", {0, 100}, {200, 600}, &view);
        content.SetPivot({0.5f, 1.0f});
        // The position is set again once the pivot is at the content's top edge; from here on y is
        // the height of that edge above the view's centre.
        content.SetAnchoredPosition({0, 100});
        auto& scroll = view.GetSceneObject().AddComponent<engine::ScrollRect>();
        scroll.content = &content;
        scroll.horizontal = false;
        scroll.movementType = type;
        // Without inertia, only the spring can move the content after the pointer is released.
        scroll.inertia = false;
        return scroll;
    }
    float ContentY(const engine::ScrollRect& scroll) const { return scroll.content->AnchoredPosition().y; }
    // The event carries no position, so the pointer must already be over the view.
    void Wheel(float y) {
        engine::InputEvent event;
        event.kind = engine::InputKind::Scroll;
        event.delta = Vector2(0, y);
        engine::InputSystem::Instance().Queue(event);
        Frame();
    }
    // Presses at the centre and pulls the content down by `by` pixels past the drag threshold.
    void Pull(float by) {
        Feed(engine::InputKind::PointerMove, Screen({0, 0}));
        Feed(engine::InputKind::PointerDown, Screen({0, 0}));
        Frame();
        Feed(engine::InputKind::PointerMove, Screen({0, -20}));
        Frame();
        Feed(engine::InputKind::PointerMove, Screen({0, -20 - by}));
        Frame();
    }
};

TEST_F(ScrollViews, PullingPastTheTopClampsStretchesOrRunsFreeByMovementType) {
    struct Case {
        MovementType type;
        bool stretches;   // shows part of the pull
        bool springsBack;  // back at the edge after letting go
    };
    const Case cases[] = {
        {MovementType::Clamped, false, true},
        {MovementType::Elastic, true, true},
        {MovementType::Unrestricted, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto& scroll = MakeView(c.type);
        Pull(100);
        const float pulled = ContentY(scroll);
        if (c.stretches) {
            EXPECT_GT(pulled, 0.0f);
            EXPECT_LT(pulled, 100.0f);
        } else {
            // Clamped content has not left 100; unrestricted content has followed the whole pull
            // to 0.
            EXPECT_FLOAT_EQ(pulled, c.springsBack ? 100.0f : 0.0f);
        }
        Feed(engine::InputKind::PointerUp);
        // Enough frames for the elastic spring to settle within half a pixel.
        Frames(120);
        EXPECT_NEAR(ContentY(scroll), c.springsBack ? 100.0f : 0.0f, 0.5f);
        // Removes the view at once, so the next case's pointer meets its own view and not this
        // one.
        engine::DestroyImmediate(scroll.GetSceneObject());
    }
}

TEST_F(ScrollViews, TheWheelScrollsWithinTheContentAndTheScrollbarFollows) {
    auto& scroll = MakeView(MovementType::Clamped);
    scroll.scrollSensitivity = 30;
    auto& track = Rect("Track", {150, 0}, {20, 200});
    auto& handle = Rect("Handle", {0, 0}, {0, 0}, &track);
    auto& bar = track.GetSceneObject().AddComponent<engine::Scrollbar>();
    bar.handleRect = &handle;
    bar.direction = engine::ScrollbarDirection::BottomToTop;
    scroll.SetVerticalScrollbar(&bar);
    std::vector<Vector2> heard;
    scroll.onValueChanged.Subscribe([&heard](Vector2 p) { heard.push_back(p); });
    Feed(engine::InputKind::PointerMove, Screen({0, 0}));
    Frame();
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 1.0f);  // at the top
    Wheel(-1);  // down: the content moves up
    EXPECT_FLOAT_EQ(ContentY(scroll), 130.0f);
    // One wheel step moves 30 of the 400 pixels that can scroll, so the position falls from 1 to
    // 0.925.
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 1.0f - 30.0f / 400.0f);
    EXPECT_FLOAT_EQ(bar.value(), scroll.normalizedPosition().y);
    // The handle's share is view height over content height, a third.
    EXPECT_FLOAT_EQ(bar.size(), 200.0f / 600.0f);
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back().y, scroll.normalizedPosition().y);
    // The first step returns from 130 to 100; the other two have nowhere to go.
    for (int i = 0; i < 3; ++i) Wheel(1);  // up, past the top: clamped
    EXPECT_FLOAT_EQ(ContentY(scroll), 100.0f);
    bar.SetValue(0.0f);  // the scrollbar moves the content to the bottom end
    // Checked without a frame in between, so the scrollbar has to move the content immediately.
    EXPECT_FLOAT_EQ(ContentY(scroll), 500.0f);
}

}  // namespace
}  // namespace hub::test
