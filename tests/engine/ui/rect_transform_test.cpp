/*
 * Checks rectangle geometry: how anchors, pivot, offsets and size delta turn into sizes and
 * positions, and how a canvas scaler sets the canvas size. The anchor tests read results straight
 * after a setter with no frame in between, so the geometry must be current on demand. The scaler
 * test does run a frame, as the scaler applies its settings then. One test swaps a plain transform
 * for a rectangle one and checks that the hierarchy survives.
 */
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RectTransformTest : public hub::test::UiFixture {};

// Callers comparing sizes that went through a division by the scale factor pass a wider tolerance.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vector2 size, local;            // in a 200x100 parent
    Vector2 sizeAfter, localAfter;  // after the parent grows to 400x300
    Vector2 offsetMin, offsetMax;   // in the 200x100 parent
};

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    // Size is the anchor span times the parent size plus the size delta: the top strip is 200 - 40
    // = 160 wide, then 400 - 40 = 360. Local position runs from the parent's centre to the child's
    // pivot: bottom-left is -100 + 5 = -95, then -200 + 5 = -195. The minimum offset is the
    // anchored position minus pivot times size delta, and the maximum adds the remaining share:
    // for the centred case 10 - 25 = -15 and 10 + 25 = 35 in x.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40},
         {50, 40}, {10, 20}, {50, 40}, {10, 20}, {-15, 0}, {35, 40}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10},
         {180, 90}, {0, 0}, {380, 290}, {0, 0}, {10, 5}, {-10, -5}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 30},
         {30, 30}, {-95, -45}, {30, 30}, {-195, -145}, {5, 5}, {35, 35}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10},
         {20, 10}, {95, 45}, {20, 10}, {195, 145}, {-25, -15}, {-5, -5}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 30},
         {160, 30}, {0, 40}, {360, 30}, {0, 140}, {20, -40}, {-20, -10}},
    };
    auto& parent = AddRect(CanvasRect(), "Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the parent at 400 x 300, and the first group of expectations
        // assumes 200 x 100.
        parent.SetSizeDelta({200, 100});
        auto& child = AddRect(parent, c.name, c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        ExpectNear(child.GetRect().Size(), c.size, "size");
        ExpectNear({child.LocalPosition().x, child.LocalPosition().y}, c.local, "local position");
        ExpectNear(child.OffsetMin(), c.offsetMin, "offsetMin");
        ExpectNear(child.OffsetMax(), c.offsetMax, "offsetMax");
        parent.SetSizeDelta({400, 300});
        ExpectNear(child.GetRect().Size(), c.sizeAfter, "size after");
        ExpectNear({child.LocalPosition().x, child.LocalPosition().y}, c.localAfter, "local position after");
        // Resizing the parent moves the child but must not rewrite its anchored position, which is
        // relative to the anchors.
        ExpectNear(child.AnchoredPosition(), c.anchored, "anchored position after");
        engine::DestroyImmediate(child.GetSceneObject());
    }
}

TEST_F(RectTransformTest, OffsetsPlaceTheCornersAndGrandchildrenFollow) {
    auto& parent = AddRect(CanvasRect(), "Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& child = AddRect(parent, "Child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    // The offsets inset the corners from the parent's: 200 - 10 - 30 = 160 and 100 - 20 - 40 = 40.
    // Measured from the parent's centre, x runs from -90 to 70 and y from -30 to 10, so the centre
    // is at (-10, -10).
    ExpectNear(child.GetRect().Size(), {160, 40}, "size");
    ExpectNear({child.LocalPosition().x, child.LocalPosition().y}, {-10, -10}, "local position");
    // Setting the maximum offset second must not disturb the minimum set before it.
    ExpectNear(child.OffsetMin(), {10, 20}, "offsetMin");
    ExpectNear(child.OffsetMax(), {-30, -40}, "offsetMax");
    auto& grandchild = AddRect(child, "Grandchild", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10});
    parent.SetSizeDelta({300, 100});
    // The parent's width reaches the grandchild through two stretched levels: 300 - 40 = 260. Its
    // bottom edge is the child's, so corner 0 stays inset by 10 and 20.
    ExpectNear(grandchild.GetRect().Size(), {260, 10}, "grandchild size");
    const auto corners = grandchild.GetWorldCorners();
    const auto parentCorners = parent.GetWorldCorners();
    EXPECT_NEAR(corners[0].x - parentCorners[0].x, 10.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y - parentCorners[0].y, 20.0f, 1e-3f);
}

TEST_F(RectTransformTest, ReplacingTheTransformKeepsPoseParentAndChildren) {
    auto& parent = engine::SceneObject::Create("Parent");
    auto& object = engine::SceneObject::Create("Object");
    auto& child = engine::SceneObject::Create("Child");
    object.GetTransform().SetParent(&parent.GetTransform());
    child.GetTransform().SetParent(&object.GetTransform());
    engine::SceneObject::Create("Sibling").GetTransform().SetParent(&parent.GetTransform());
    object.GetTransform().SetLocalPosition({1, 2, 3});
    // Moves the object behind Sibling, so its index is 1 when the transform is replaced; the new
    // transform must take over that place.
    object.GetTransform().SetAsLastSibling();
    // This replaces the object's transform, so a reference taken earlier no longer names the
    // current one. The checks below fetch it again through GetTransform.
    auto& rect = object.AddComponent<engine::RectTransform>();
    EXPECT_EQ(&object.GetTransform(), &rect);
    EXPECT_EQ(rect.Parent(), &parent.GetTransform());
    EXPECT_EQ(rect.GetSiblingIndex(), 1);
    EXPECT_EQ(child.GetTransform().Parent(), &rect);
    EXPECT_EQ(rect.LocalPosition(), engine::Vector3(1, 2, 3));
    // A lookup by the base type's name has to find the rectangle transform too.
    EXPECT_EQ(object.GetComponent("Transform"), &rect);
}

// One scaler setup with its screen, and the expected number of pixels per canvas unit.
struct ScalerCase {
    const char* name;
    engine::CanvasScaler::ScaleMode mode;
    engine::CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    engine::CanvasScaler::Unit unit;
    int width, height;
    float dpi;
    float factor;
};

TEST_F(RectTransformTest, ScalerModesSizeTheCanvasInCanvasUnits) {
    using S = engine::CanvasScaler;
    // Against the 800 x 600 reference, 1600 x 600 gives ratios 2 and 1. Matching halfway blends
    // them geometrically, sqrt(2 * 1) = 1.414, where a plain average would give 1.5. For 1600 x
    // 900 the ratios are 2 and 1.5: expand takes the smaller, shrink the larger. Physical modes
    // divide the dpi by the units in an inch: 144 / 72 = 2 for points and 96 / 1 = 96 for inches.
    const ScalerCase cases[] = {
        {"constant pixel size", S::ScaleMode::ConstantPixelSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, S::Unit::Points,
         1280, 720, 96, 2.0f},
        {"match width", S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, S::Unit::Points,
         1600, 600, 96, 2.0f},
        {"match height", S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 1, S::Unit::Points,
         1600, 300, 96, 0.5f},
        {"match halfway", S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 0.5f,
         S::Unit::Points, 1600, 600, 96, 1.4142136f},
        {"expand", S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::Expand, 0, S::Unit::Points, 1600, 900, 96,
         1.5f},
        {"shrink", S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::Shrink, 0, S::Unit::Points, 1600, 900, 96,
         2.0f},
        {"points", S::ScaleMode::ConstantPhysicalSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, S::Unit::Points, 1280,
         720, 144, 2.0f},
        {"inches", S::ScaleMode::ConstantPhysicalSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, S::Unit::Inches, 1280,
         720, 96, 96.0f},
    };
    auto& scaler = canvas->GetSceneObject().AddComponent<S>();
    // Both values stay set throughout. The expected factors show that the fixed factor counts in
    // constant pixel mode alone and the reference resolution just when scaling with the screen.
    scaler.scaleFactor = 2.0f;
    scaler.referenceResolution = {800, 600};
    auto& stretched = AddRect(CanvasRect(), "Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scaler.uiScaleMode = c.mode;
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.matchWidthOrHeight;
        scaler.physicalUnit = c.unit;
        engine::Screen::SetSize(c.width, c.height);
        engine::Screen::SetDpi(c.dpi);
        Frames(1);
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-3f);
        // The canvas is measured in its own units: 1280 x 720 pixels at factor 2 make 640 x 360.
        const Vector2 units(static_cast<float>(c.width) / c.factor, static_cast<float>(c.height) / c.factor);
        ExpectNear(CanvasRect().SizeDelta(), units, "canvas size", 0.01f);
        ExpectNear(stretched.GetRect().Size(), units, "stretched child", 0.01f);
        // Overlay: the canvas covers the screen's pixels.
        const auto corners = stretched.GetWorldCorners();
        // Corner 2 is the top-right one. World corners include the canvas scale, so the 640 units
        // above come back as 1280 pixels.
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.height), 0.05f);
    }
}

}  // namespace
