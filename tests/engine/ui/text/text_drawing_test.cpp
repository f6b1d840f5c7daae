/*
 * Renders a label through a headless GL backend and compares the pixels on screen with the quads
 * its text generator reports. The fixture ties a render system to the player and creates the
 * canvas that Add hangs graphics on. Because Add puts a graphic's local origin at its bottom-left
 * corner, a quad's position plus that corner gives a screen position for MaxRed to sample. A frame
 * has to run before either the vertices or the pixels are read.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/text/Text.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using engine::Color;
using engine::Vector2;

class TextDrawingTest : public hub::test::PlayerFixture {
protected:
    TextDrawingTest() : system(*player, engine::gl::GlRenderBackend::CreateHeadless(320, 180)) {
        auto& object = engine::SceneObject::Create("Canvas");
        canvas = &object.AddComponent<engine::Canvas>();
    }
    ~TextDrawingTest() override { engine::Screen::Reset(); }

    // The cast holds because the constructor hands the system a GlRenderBackend.
    engine::gl::GlRenderBackend& Backend() { return static_cast<engine::gl::GlRenderBackend&>(system.Backend()); }

    // Placed by its bottom-left corner in canvas pixels, the local origin there too.
    template <class T>
    T& Add(const char* name, Vector2 corner, Vector2 size) {
        auto& object = engine::SceneObject::Create(name);
        auto& graphic = object.AddComponent<T>();
        auto& rect = graphic.GetRectTransform();
        rect.SetParent(&canvas->GetTransform(), false);
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        // With both anchors and the pivot at zero, the size delta is the full size and the
        // anchored position is the bottom-left corner.
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return graphic;
    }

    // The strongest red in a 5 x 5 square of the screen centred on (x, y).
    int MaxRed(float fx, float fy) {
        int width = 0, height = 0;
        const auto pixels = Backend().ReadScreen(width, height);
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        int best = 0;
        for (int j = y - 2; j <= y + 2; ++j) {
            // The index is not bounds-checked, so callers keep the point at least two pixels
            // inside the screen: (300, 20) reads columns 298 to 302 and rows 18 to 22.
            for (int i = x - 2; i <= x + 2; ++i) best = std::max<int>(best, pixels[static_cast<std::size_t>(j * width + i)].r);
        }
        return best;
    }

    engine::RenderSystem system;
    engine::Canvas* canvas = nullptr;
};

TEST_F(TextDrawingTest, ChineseAndLatinGlyphsShowWhereTheirQuadsAre) {
    Add<engine::Image>("Background", {0, 0}, {320, 180}).SetColor(Color(0, 0, 0, 1));
    const Vector2 corner{10, 50};
    auto& label = Add<engine::Text>("Label", corner, {300, 80});
    label.SetText("中文 Tl");
    label.SetFontSize(56);
    label.SetAlignment(engine::TextAnchor::MiddleLeft);
    label.SetColor(Color(1, 0, 0, 1));
    Frames(1);
    const auto v = label.cachedTextGenerator().Vertices();
    // Four drawn characters at six vertices each; the space adds none.
    ASSERT_EQ(v.size(), 24u);
    // The middle of each quad: the stem of 中, T and l; the gap between the words stays clear.
    auto centre = [&](int quad) {
        const auto& topLeft = v[static_cast<std::size_t>(quad) * 6].position;
        const auto& bottomRight = v[static_cast<std::size_t>(quad) * 6 + 2].position;
        return Vector2(corner.x + (topLeft.x + bottomRight.x) / 2.0f, corner.y + (topLeft.y + bottomRight.y) / 2.0f);
    };
    for (int quad : {0, 2, 3}) {
        const Vector2 at = centre(quad);
        EXPECT_GT(MaxRed(at.x, at.y), 200) << "quad " << quad;
    }
    // The right edge of 文 (quad 1, vertex 1) and the left edge of T (quad 2, vertex 0) enclose the
    // space, so their midpoint should stay dark.
    const float gapX = corner.x + (v[1 * 6 + 1].position.x + v[2 * 6].position.x) / 2.0f;
    EXPECT_LT(MaxRed(gapX, centre(2).y), 30);
    EXPECT_LT(MaxRed(300, 20), 10);  // outside the label
    if (const char* shot = std::getenv("HUB_UI_SCREENSHOT")) Backend().SaveScreenshot(shot);
}

}  // namespace
