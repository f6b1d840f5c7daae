/*
 * Clicks and drags on a slider of whole numbers up to 10, and checks its value, its handle and
 * fill anchors and the changes it reports. MakeSlider builds the track with its stretched areas
 * and records changes in a list the first test compares at the end. Track positions are given from
 * the centre, so x maps to (100 + x) / 200 of the way.
 */
#include "tests/engine/ui/widgets/WidgetFixture.hpp"

#include "engine/ui/widgets/Slider.hpp"

namespace hub::test {
namespace {

using engine::Vector2;

class Sliders : public WidgetFixture {
protected:
    // A 200-pixel track at the centre, its handle in a stretched area, its fill likewise.
    engine::Slider& MakeSlider() {
        auto& body = Shown("Slider", {0, 0}, {200, 20});
        auto& area = Rect("Handle Slide Area", {0, 0}, {0, 0}, &body);
        area.SetAnchorMin({0, 0});
        // Anchors from corner to corner with a zero size delta make the area exactly as large as
        // the track.
        area.SetAnchorMax({1, 1});
        auto& handle = Shown("Handle", {0, 0}, {10, 0}, &area);
        auto& fillArea = Rect("Fill Area", {0, 0}, {0, 0}, &body);
        fillArea.SetAnchorMin({0, 0});
        fillArea.SetAnchorMax({1, 1});
        auto& fill = Rect("Fill", {0, 0}, {0, 0}, &fillArea);
        auto& slider = body.GetSceneObject().AddComponent<engine::Slider>();
        slider.handleRect = &handle;
        slider.fillRect = &fill;
        slider.SetMaxValue(10);
        slider.SetWholeNumbers(true);
        // Subscribed after the range and rounding are set, so the list starts with the first
        // change a test makes.
        slider.onValueChanged.Subscribe([this](float v) { heard.push_back(v); });
        return slider;
    }
    std::vector<float> heard;
};

TEST_F(Sliders, AClickOnTheTrackSetsTheRoundedValueAndMovesHandleAndFill) {
    auto& slider = MakeSlider();
    struct Case {
        float x;  // from the track's centre
        engine::SliderDirection direction;
        float value;
    };
    // The ends round as well: 99 gives 9.95 and becomes 10, -99 gives 0.05 and becomes 0.
    const Case cases[] = {
        {31, engine::SliderDirection::LeftToRight, 7},   // 0.655 of the way: 6.55
        {-38, engine::SliderDirection::LeftToRight, 3},  // 0.31: 3.1
        {99, engine::SliderDirection::LeftToRight, 10},
        {-99, engine::SliderDirection::LeftToRight, 0},
        {31, engine::SliderDirection::RightToLeft, 3},   // measured from the right: 0.345
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider.direction = c.direction;
        Click({c.x, 0});
        EXPECT_EQ(slider.value(), c.value);
        const float n = slider.normalizedValue();
        // Anchors count from the left, so right to left a value of 3 puts the handle at 0.7, and
        // the fill keeps its right end at 1.
        const float at = c.direction == engine::SliderDirection::RightToLeft ? 1 - n : n;
        EXPECT_FLOAT_EQ(slider.handleRect->AnchorMin().x, at);
        EXPECT_FLOAT_EQ(slider.fillRect->AnchorMax().x, c.direction == engine::SliderDirection::RightToLeft ? 1 : n);
    }
    // One entry per click, and none for changing the direction.
    EXPECT_EQ(heard, (std::vector<float>{7, 3, 10, 0, 3}));
}

TEST_F(Sliders, DraggingFollowsThePointerWithoutAThresholdAndValuesStayInRange) {
    auto& slider = MakeSlider();
    Feed(engine::InputKind::PointerMove, Screen({-50, 0}));
    Frame();
    Feed(engine::InputKind::PointerDown, Screen({-50, 0}));
    Frame();
    // The exact value is 2.5, so a half rounds up here.
    EXPECT_EQ(slider.value(), 3);  // 0.25 of 10, rounded
    Feed(engine::InputKind::PointerMove, Screen({-48, 0}));  // two pixels already drag
    Frame();
    // Far beyond the track's end at 100, so the value stops at the maximum.
    Feed(engine::InputKind::PointerMove, Screen({500, 0}));
    Frame();
    EXPECT_EQ(slider.value(), 10);
    Feed(engine::InputKind::PointerUp);
    Frame();
    slider.SetValue(-4);
    EXPECT_EQ(slider.value(), 0);
    // With rounding off the fraction survives, and 2.25 of 10 is 0.225.
    slider.SetWholeNumbers(false);
    slider.SetValue(2.25f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 2.25f);  // the tween's view of it
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.225f);
}

}  // namespace
}  // namespace hub::test
