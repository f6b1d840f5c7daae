/*
 * Renders a small scene through a headless GL backend of 320 by 180 pixels and samples single
 * pixels to prove that the camera view shrinks when a banner opens. The fixture supplies coloured
 * rectangles, a render system bound to the player, and a simulated device whose banner is 18
 * pixels high. The test reads the picture once as a baseline, sends the device callback that
 * announces the banner, runs a few frames and reads again. Rows count from the bottom of the
 * screen.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/native/sim/DeviceProfile.hpp"
#include "engine/native/sim/SimulatedDevice.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "nativebridge/CameraBannerAdjust.hpp"
#include "nativebridge/PluginManager.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class BannerDrawingTest : public hub::test::PlayerFixture {
protected:
    // Everything that depends on the screen height uses these 180 rows: with a view 10 units high,
    // one world unit covers 18 rows, and 16.2 rows once the view is squeezed to 162.
    BannerDrawingTest() : system(*player, engine::gl::GlRenderBackend::CreateHeadless(kWidth, kHeight)) {}
    // Screen state is reached through static calls and so outlives the fixture; resetting it keeps
    // this test's size from reaching the next one.
    ~BannerDrawingTest() override { engine::Screen::Reset(); }

    engine::gl::GlRenderBackend& Backend() { return static_cast<engine::gl::GlRenderBackend&>(system.Backend()); }

    // A plain rectangle in the world, centred on (0, y), of the given size in world units.
    void Quad(const char* name, float y, float width, float height, Color colour, int order) {
        // The white sprite is made on first use and shared by later quads. One pixel at one pixel
        // per unit measures one world unit, so the local scale set below is directly the size in
        // units, and the tint alone decides the colour.
        if (!white) {
            auto& texture = engine::AssetStore::Create<engine::Texture>("white", 1, 1, std::vector<Color32>{{255, 255, 255, 255}});
            white = &engine::Sprite::Create(texture, engine::Rect(0, 0, 1, 1), engine::Vector2(0.5f, 0.5f), 1.0f);
        }
        auto& object = engine::SceneObject::Create(name);
        object.GetTransform().SetPosition(engine::Vector3(0.0f, y, 0.0f));
        object.GetTransform().SetLocalScale(engine::Vector3(width, height, 1.0f));
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(white);
        renderer.color = colour;
        renderer.sortingOrder = order;
    }

    Color32 Pixel(int x, int y) {
        int width = 0, height = 0;
        // Each call reads back the whole screen and picks one entry from row-major data, so x and
        // y must lie inside the picture; there is no range check.
        const auto pixels = Backend().ReadScreen(width, height);
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
    void ExpectColour(int y, Color32 expected, const std::string& where, int x = kWidth / 2) {
        const Color32 actual = Pixel(x, y);
        // Each channel may differ by up to 8 of 255, which leaves room for rounding while still
        // telling pure red, green, blue and black apart. Alpha is not compared.
        const auto off = [](int a, int b) { return std::abs(a - b) > 8; };
        EXPECT_FALSE(off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
            << where << " (row " << y << "): got " << int(actual.r) << "," << int(actual.g) << "," << int(actual.b);
    }

    engine::RenderSystem system;
    engine::native::sim::SimulatedDevice device{[] {
        std::vector<std::string> problems;
        return engine::native::sim::DeviceProfile::Parse(R"({"banner": {"width": 320, "height": 18}})", {}, &problems);
    }()};
    engine::Sprite* white = nullptr;
};

TEST_F(BannerDrawingTest, TheSqueezedViewLeavesABlackStripUnderItWhereTheBannerGoes) {
    auto& cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject.GetTransform().SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.backgroundColor = Color(0, 0, 1, 1);
    cameraObject.AddComponent<hub::CameraBannerAdjust>();
    // Red over the whole view (10 units high), a green band across its middle.
    Quad("Field", 0.0f, 40.0f, 10.0f, Color(1, 0, 0, 1), 0);
    // The order of 1 draws the band over the field. At 0.5 of 10 units it covers about 9 rows
    // around row 90, roughly 86 to 94.
    Quad("Band", 0.0f, 40.0f, 0.5f, Color(0, 1, 0, 1), 1);
    Frames(1);
    ExpectColour(kHeight / 2, {0, 255, 0, 255}, "band in the middle before the banner");
    ExpectColour(5, {255, 0, 0, 255}, "field at the bottom before the banner");

    device.GetRuntime().SendCallback({"[PluginManager]", "OnAdsExpanded", R"({"ad_type": 2720, "error_msg": "", "ad_id": "b"})"});
    Frames(1);
    // The pixels are checked only after three frames, one of them half a second long, so the test
    // does not demand that the view changes in the very frame of the callback.
    Frames(1, 0.5);
    Frames(1);
    // The banner takes 18 of 180 rows: the view keeps 90 %, squeezed into the rows above.
    ExpectColour(5, {0, 0, 0, 255}, "strip under the view");
    // Rows 16 and 21 bracket the edge at row 18 with a small margin on both sides.
    ExpectColour(16, {0, 0, 0, 255}, "top of the strip");
    ExpectColour(5, {0, 0, 0, 255}, "strip at the left edge", 1);
    ExpectColour(5, {0, 0, 0, 255}, "strip at the right edge", kWidth - 2);
    ExpectColour(21, {255, 0, 0, 255}, "bottom of the squeezed field");
    // The view now spans rows 18 to 180, so its middle is 18 + 162 / 2 = 99. Row 88 below lay
    // inside the old band and must be red again, which proves that the picture moved and was not
    // merely covered.
    ExpectColour(99, {0, 255, 0, 255}, "band moved up to the middle of what is left");
    ExpectColour(88, {255, 0, 0, 255}, "field where the band was");
    ExpectColour(kHeight - 3, {255, 0, 0, 255}, "field still reaches the top");
    // Expectations do not stop the test, so the picture is also written when a colour check has
    // failed.
    if (const char* shot = std::getenv("HUB_BANNER_SCREENSHOT")) Backend().SaveScreenshot(shot);
}

}  // namespace
