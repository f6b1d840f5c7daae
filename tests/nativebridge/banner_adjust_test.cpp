/*
 * Checks that a banner at the bottom squeezes the camera's view upwards and that a black strip
 * fills the freed space. Tests send the banner's show and hide callbacks as native messages, run
 * frames of a chosen length to drive the easing, and compare the projection matrix and the strip's
 * height with the expected scale. The strip and the count of instances are shared statics of
 * CameraBannerAdjust, so a test that runs several cases removes the strip between them.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "nativebridge/AdType.hpp"
#include "nativebridge/CameraBannerAdjust.hpp"
#include "nativebridge/PluginManager.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <string>

namespace {

using hub::CameraBannerAdjust;

class BannerAdjustTest : public hub::test::BridgeFixture {
protected:
    // The screen size is global and would carry over into later tests.
    ~BannerAdjustTest() override { engine::Screen::Reset(); }

    CameraBannerAdjust& CameraWithAdjust(const std::string& name = "Main Camera", bool debug = false) {
        auto& object = engine::SceneObject::Create(name);
        auto& camera = object.AddComponent<engine::Camera>();
        camera.orthographic = true;
        auto& adjust = object.AddComponent<CameraBannerAdjust>();
        // Set before the first frame runs, because debug decides whether the adjustment works off
        // the device at all. The desktop case below needs it on.
        adjust.debug = debug;
        return adjust;
    }
    // The banner comes on screen as the advertising singleton reports it.
    void BannerShown(bool shown) {
        const std::string payload = R"({"ad_type": 2720, "error_msg": "", "ad_id": "b"})";
        device->GetRuntime().SendCallback({"[PluginManager]", shown ? "OnAdsExpanded" : "OnAdsCollapsed", payload});
        // A frame of zero seconds lets the message take effect without moving the easing.
        Frames(1, 0.0);
    }
    static float StripHeight() {
        const auto* strip = CameraBannerAdjust::Bottom();
        // -1 marks a missing strip, which a height of 0 could not do, as a strip at rest has that
        // height.
        return strip ? strip->GetRect().height : -1.0f;
    }
};

TEST_F(BannerAdjustTest, TheBannerSqueezesTheViewAndTheStripCoversWhatItLeaves) {
    struct Case {
        const char* shape;
        int width, height, bannerHeight;
        engine::Platform platform;
        float target;  // (height - banner [- notch]) / height
    };
    // The targets are (1000 - 100) / 1000 = 0.9, (900 - 90) / 900 = 0.9 and (2200 - 34) / 2200,
    // about 0.985. The last case has no banner height, so the notch alone takes space.
    const Case cases[] = {
        {"portrait", 600, 1000, 100, engine::Platform::Android, 0.9f},
        {"landscape", 1600, 900, 90, engine::Platform::Android, 0.9f},
        {"tall screen off the device (notch, no banner size)", 1000, 2200, 0, engine::Platform::Desktop,
         1.0f - 34.0f / 2200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        engine::Screen::SetSize(c.width, c.height);
        Use(R"({"banner": {"width": 320, "height": )" + std::to_string(c.bannerHeight) + "}}");
        engine::Application::SetPlatform(c.platform);
        auto& adjust = CameraWithAdjust("Main Camera", true);
        engine::Camera& camera = *adjust.GetSceneObject().GetComponent<engine::Camera>();
        Frames(1);
        const engine::Matrix4x4 own = camera.ComputedProjectionMatrix();
        BannerShown(true);
        // One frame of 0.5 s (times 3 is past 1) reaches the target at once.
        Frames(1, 0.5);
        EXPECT_FLOAT_EQ(adjust.HeightScale(), c.target);
        EXPECT_FLOAT_EQ(adjust.CurrentHeightScale(), c.target);
        const engine::Matrix4x4 p = camera.ProjectionMatrix();
        // Vertical clip positions are scaled by the target and shifted up by the rest. With 0.9
        // the top stays at 0.9 + 0.1 = 1 and the bottom moves from -1 to -0.9 + 0.1 = -0.8, which
        // frees a tenth of the screen height. The horizontal scale is untouched.
        EXPECT_FLOAT_EQ(p(1, 1), own(1, 1) * c.target);
        EXPECT_FLOAT_EQ(p(1, 3), own(1, 3) + (1.0f - c.target));
        EXPECT_FLOAT_EQ(p(0, 0), own(0, 0));
        // The strip fills the freed part: 0.1 * 1000 = 100, 0.1 * 900 = 90, and 34 for the notch.
        EXPECT_NEAR(StripHeight(), (1.0f - c.target) * static_cast<float>(c.height), 1e-3);
        EXPECT_FLOAT_EQ(CameraBannerAdjust::Bottom()->SizeDelta().x, static_cast<float>(c.width));
        BannerShown(false);
        engine::Destroy(adjust.GetSceneObject());
        // The strip hangs under its own canvas, not under the camera, so it is destroyed
        // separately to let the next screen size start without it.
        engine::Destroy(CameraBannerAdjust::Bottom()->GetTransform().Parent()->GetSceneObject());
        Frames(1);
    }
}

TEST_F(BannerAdjustTest, TheViewEasesBackWhenTheBannerGoesAndDisableGivesTheOwnProjection) {
    engine::Screen::SetSize(600, 1000);
    Use(R"({"banner": {"width": 320, "height": 100}})");
    auto& adjust = CameraWithAdjust();
    engine::Camera& camera = *adjust.GetSceneObject().GetComponent<engine::Camera>();
    Frames(1);
    BannerShown(true);
    Frames(1, 0.5);
    BannerShown(false);
    // Frames of 0.1 s: each closes 30 % of the gap to full height.
    const float expected[] = {0.93f, 0.951f, 0.9657f};
    // Worked from 0.9: 0.9 + 0.3 * 0.1 = 0.93, then 0.93 + 0.3 * 0.07 = 0.951, then 0.951 + 0.3 *
    // 0.049 = 0.9657.
    for (float scale : expected) {
        Frames(1, 0.1);
        EXPECT_NEAR(adjust.CurrentHeightScale(), scale, 1e-5);
        EXPECT_NEAR(StripHeight(), (1.0f - scale) * 1000.0f, 1e-2);
        EXPECT_NEAR(camera.ProjectionMatrix()(1, 1), camera.ComputedProjectionMatrix()(1, 1) * scale, 1e-6);
    }
    Frames(60, 0.1);
    // Compared exactly: the easing must land on 1, not just creep towards it, and the custom
    // projection must then be gone.
    EXPECT_EQ(adjust.CurrentHeightScale(), 1.0f);
    EXPECT_EQ(StripHeight(), 0.0f);
    EXPECT_FALSE(camera.HasCustomProjection());

    BannerShown(true);
    Frames(1, 0.5);
    ASSERT_TRUE(camera.HasCustomProjection());
    // No frame runs between these calls and their checks, so Disable and Enable have to act at
    // once.
    CameraBannerAdjust::Disable();
    EXPECT_FALSE(camera.HasCustomProjection());
    EXPECT_FALSE(adjust.Enabled());
    EXPECT_FALSE(CameraBannerAdjust::Bottom()->GetSceneObject().ActiveSelf());
    CameraBannerAdjust::Enable();
    EXPECT_TRUE(camera.HasCustomProjection());
    EXPECT_TRUE(CameraBannerAdjust::Bottom()->GetSceneObject().ActiveSelf());
}

TEST_F(BannerAdjustTest, TheStripIsAHiddenTopmostOverlayWithABlackImageAlongTheBottom) {
    engine::Screen::SetSize(600, 1000);
    Use(R"({"banner": {"width": 320, "height": 100}})");
    CameraWithAdjust();
    Frames(1);
    BannerShown(true);
    Frames(1, 0.5);
    const auto* strip = CameraBannerAdjust::Bottom();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetSceneObject().Name(), "__Img__");
    // The anchors run along the whole bottom edge and the pivot sits on it, so the strip grows
    // upwards.
    EXPECT_EQ(strip->AnchorMin(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(strip->AnchorMax(), engine::Vector2(1.0f, 0.0f));
    EXPECT_EQ(strip->Pivot(), engine::Vector2(0.5f, 0.0f));
    EXPECT_EQ(strip->GetSceneObject().GetComponent<engine::Image>()->GetColor(), engine::Color::black);
    const auto& holder = strip->Parent()->GetSceneObject();
    EXPECT_EQ(holder.Name(), "__BottomCanvas__");
    EXPECT_TRUE(holder.HasFlags(engine::ObjectFlags::HideInListing));
    const auto* canvas = holder.GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 9999);
    EXPECT_NE(holder.GetComponent<engine::GraphicRaycaster>(), nullptr);
}

TEST_F(BannerAdjustTest, OffTheDeviceWithoutDebugNothingChanges) {
    engine::Application::SetPlatform(engine::Platform::Desktop);
    auto& adjust = CameraWithAdjust();
    Frames(1);
    BannerShown(true);
    Frames(5, 0.5);
    // The adjustment has neither taken its camera nor registered itself, so the banner message and
    // the frames have nothing to act on.
    EXPECT_EQ(adjust.GetCamera(), nullptr);
    EXPECT_EQ(CameraBannerAdjust::InstanceCount(), 0u);
    EXPECT_FALSE(adjust.GetSceneObject().GetComponent<engine::Camera>()->HasCustomProjection());
    EXPECT_EQ(CameraBannerAdjust::Bottom(), nullptr);
}

TEST_F(BannerAdjustTest, DestroyingOneCamerasAdjustmentLeavesTheOtherRegistered) {
    auto& first = CameraWithAdjust("First");
    auto& second = CameraWithAdjust("Second");
    Frames(1);
    EXPECT_EQ(CameraBannerAdjust::InstanceCount(), 2u);
    engine::Destroy(first.GetSceneObject());
    Frames(1);
    EXPECT_EQ(CameraBannerAdjust::InstanceCount(), 1u);
    BannerShown(true);
    Frames(1, 0.5);
    EXPECT_TRUE(second.GetSceneObject().GetComponent<engine::Camera>()->HasCustomProjection());
}

}  // namespace
