/*
 * Renders canvases with a headless OpenGL backend and checks the colours that reach the screen.
 * AddImage() places plain coloured rectangles by their bottom-left corner, one frame draws the
 * finished scene, and Region() reads back small squares for ExpectColour() to compare. Masking,
 * fading and draw order are all judged from sample points chosen inside or just outside the
 * rectangles. The tests count on one canvas unit being one pixel, with the origin at the bottom
 * left.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;

class UiDrawingTest : public hub::test::PlayerFixture {
protected:
    // The size sets the limits for the coordinates below: x up to 320 and y up to 180. The base
    // fixture is built first and destroyed last, so `player` exists for as long as the render
    // system does.
    UiDrawingTest() : system(*player, engine::gl::GlRenderBackend::CreateHeadless(320, 180)) {
        auto& object = engine::SceneObject::Create("Canvas");
        canvas = &object.AddComponent<engine::Canvas>();
    }
    // Screen is global, so it is put back for the tests that follow.
    ~UiDrawingTest() override { engine::Screen::Reset(); }

    // The cast is unchecked. It holds because the constructor hands the system this very backend
    // type.
    engine::gl::GlRenderBackend& Backend() { return static_cast<engine::gl::GlRenderBackend&>(system.Backend()); }

    // An image placed by its bottom-left corner in canvas pixels.
    engine::Image& AddImage(engine::Transform& parent, const char* name, Vector2 corner, Vector2 size, Color colour) {
        auto& object = engine::SceneObject::Create(name);
        auto& image = object.AddComponent<engine::Image>();
        auto& rect = image.GetRectTransform();
        rect.SetParent(&parent, false);
        // With both anchors and the pivot at the bottom left, the anchored position is the offset
        // between the image's corner and its parent's. A corner of {-20, 30} in a panel at {20,
        // 40} therefore lands at {0, 70} on the screen.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        image.SetColor(colour);
        return image;
    }

    // The mean colour of a small square of the screen, centred on (x, y) from the bottom-left.
    Color32 Region(int x, int y) {
        int width = 0, height = 0;
        const auto pixels = Backend().ReadScreen(width, height);
        int r = 0, g = 0, b = 0, n = 0;
        // Two pixels either way make 25 samples. The index is not clamped, so x and y must stay at
        // least 2 pixels inside the screen.
        for (int j = y - 2; j <= y + 2; ++j) {
            for (int i = x - 2; i <= x + 2; ++i) {
                // Rows are counted from the bottom, as y is, so nothing has to be flipped.
                const Color32& p = pixels[static_cast<std::size_t>(j * width + i)];
                r += p.r;
                g += p.g;
                b += p.b;
                ++n;
            }
        }
        // Integer division rounds the mean down. Alpha is not measured but set to 255.
        return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n), 255};
    }

    static void ExpectColour(Color32 actual, Color32 expected, const std::string& where) {
        // A channel may be off by 8 out of 255, which leaves room for rounding in blending. Alpha
        // is not compared.
        const auto off = [](int a, int b) { return std::abs(a - b) > 8; };
        EXPECT_FALSE(off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
            << where << ": got " << int(actual.r) << "," << int(actual.g) << "," << int(actual.b);
    }

    engine::RenderSystem system;
    engine::Canvas* canvas = nullptr;
};

TEST_F(UiDrawingTest, MasksClipTheirChildrenAndGroupsFadeThem) {
    engine::Transform& root = canvas->GetTransform();
    // Blue fills the whole screen, so blue at a sample point means that nothing else was drawn
    // there.
    AddImage(root, "Background", {0, 0}, {320, 180}, Color(0, 0, 1, 1));
    // A rectangle mask over x 20..100 with a wider green bar inside.
    auto& clipPanel = AddImage(root, "ClipPanel", {20, 40}, {80, 100}, Color(0, 0, 0, 0));
    // This mask clips to the panel's rectangle, so it works although the panel's own image is
    // fully transparent.
    clipPanel.GetSceneObject().AddComponent<engine::RectMask2D>();
    // Unclipped, the bar would cover x 0 to 200 and y 70 to 110 on the screen.
    AddImage(clipPanel.GetTransform(), "Bar", {-20, 30}, {200, 40}, Color(0, 1, 0, 1));
    // A stencil mask over x 140..200, its own graphic hidden, with a wider red bar inside.
    auto& maskPanel = AddImage(root, "MaskPanel", {140, 40}, {60, 100}, Color(1, 1, 1, 1));
    // The stencil takes its shape from the panel's graphic, which is why that image is opaque. The
    // flag keeps its white off the screen without removing the shape.
    maskPanel.GetSceneObject().AddComponent<engine::Mask>().showMaskGraphic = false;
    // Unclipped, this bar would cover x 100 to 260 at the same height as the green one.
    AddImage(maskPanel.GetTransform(), "Inside", {-40, 30}, {160, 40}, Color(1, 0, 0, 1));
    // Half-faded white square in the top-right corner.
    auto& faded = AddImage(root, "Faded", {250, 120}, {50, 50}, Color(1, 1, 1, 1));
    faded.GetSceneObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    // Drawn after the masks: neither mask may clip it.
    AddImage(root, "After", {110, 5}, {40, 20}, Color(1, 1, 0, 1));
    Frames(1);

    // y 90 is the middle of both bars. x 10 and 110 are within the green bar's full width but
    // outside the mask's 20 to 100, so blue there proves the clipping.
    ExpectColour(Region(60, 90), {0, 255, 0, 255}, "green bar inside the rectangle mask");
    ExpectColour(Region(10, 90), {0, 0, 255, 255}, "green bar left of the rectangle mask");
    ExpectColour(Region(110, 90), {0, 0, 255, 255}, "green bar right of the rectangle mask");
    // Inside the panel (y 40 to 140) but above the bar, so a panel that drew itself would show
    // here.
    ExpectColour(Region(60, 120), {0, 0, 255, 255}, "rectangle mask's own clear graphic");
    ExpectColour(Region(170, 90), {255, 0, 0, 255}, "red bar inside the stencil mask");
    // 120 and 215 are within the red bar's full 100 to 260 but outside the mask's 140 to 200.
    ExpectColour(Region(120, 90), {0, 0, 255, 255}, "red bar left of the stencil mask");
    ExpectColour(Region(215, 90), {0, 0, 255, 255}, "red bar right of the stencil mask");
    ExpectColour(Region(170, 130), {0, 0, 255, 255}, "hidden mask graphic");
    // Half of white over blue: red and green become 0.5 x 255, about 128, and blue stays at 255.
    ExpectColour(Region(275, 145), {128, 128, 255, 255}, "half-faded white over blue");
    ExpectColour(Region(130, 15), {255, 255, 0, 255}, "image after the masks");
    // Set the variable to a file path to keep the picture for a look by eye.
    if (const char* shot = std::getenv("HUB_UI_SCREENSHOT")) Backend().SaveScreenshot(shot);
}

TEST_F(UiDrawingTest, OverlayCanvasesDrawOverCamerasInSortingOrder) {
    auto& cameraObject = engine::SceneObject::Create("Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = Color(0, 0, 0, 1);
    engine::Transform& root = canvas->GetTransform();
    // This canvas was created first, so without the higher order (5 against 1) creation order
    // could put the other one on top.
    canvas->sortingOrder = 5;
    AddImage(root, "Front", {100, 50}, {60, 60}, Color(1, 0, 0, 1));
    auto& backObject = engine::SceneObject::Create("BackCanvas");
    auto& back = backObject.AddComponent<engine::Canvas>();
    back.sortingOrder = 1;
    // Shares x 130 to 160 with Front, which covers 100 to 160. The samples at 140 and 180 fall
    // inside and beyond that overlap.
    AddImage(back.GetTransform(), "Back", {130, 50}, {60, 60}, Color(0, 1, 0, 1));
    // A nested canvas that sorts itself above both.
    auto& nestedObject = engine::SceneObject::Create("Nested");
    auto& nested = nestedObject.AddComponent<engine::Canvas>();
    nested.GetRectTransform().SetParent(&back.GetTransform(), false);
    // Anchors in opposite corners and a zero size delta stretch the nested canvas over its parent,
    // so positions inside it are screen pixels again.
    nested.GetRectTransform().SetAnchorMin({0, 0});
    nested.GetRectTransform().SetAnchorMax({1, 1});
    nested.GetRectTransform().SetSizeDelta({0, 0});
    nested.GetRectTransform().SetAnchoredPosition({0, 0});
    nested.overrideSorting = true;
    // Compared with Front's 5 even though the parent canvas has just 1. Without the override, Top
    // would stay below Front.
    nested.sortingOrder = 9;
    AddImage(nested.GetTransform(), "Top", {150, 70}, {20, 20}, Color(1, 1, 1, 1));
    Frames(1);
    ExpectColour(Region(140, 60), {255, 0, 0, 255}, "front canvas over the back one");
    ExpectColour(Region(180, 60), {0, 255, 0, 255}, "back canvas where the front one is not");
    ExpectColour(Region(160, 80), {255, 255, 255, 255}, "nested canvas over both");
    ExpectColour(Region(20, 20), {0, 0, 0, 255}, "the camera's clear colour");
}

}  // namespace
