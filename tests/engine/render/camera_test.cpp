/*
 * Checks how a camera maps points between world, camera, viewport and screen space, how a set
 * projection replaces the computed one, and which camera counts as the main one. The mapping is
 * tested in two ways: by going there and back under several projections, and by comparing with
 * pixel positions worked out by hand for a 1280 x 720 screen. Cameras are made on fresh scene
 * objects and keep their defaults unless a test changes them.
 */
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::Vector3;

constexpr float kTolerance = 1e-3f;

// Compares axis by axis, so a failure shows which coordinate is off; the text names the case.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public hub::test::PlayerFixture {
protected:
    Camera& MakeCamera(const std::string& name = "Camera") {
        auto& object = engine::SceneObject::Create(name);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripForEveryProjection) {
    auto& camera = MakeCamera();
    camera.GetTransform().SetPosition({1, 2, -3});
    camera.GetTransform().SetLocalEulerAngles({10, 30, 5});
    // The last point is 1000 units from the camera, where rounding in the inverse projection
    // weighs most; the way back therefore gets the looser tolerance of 0.02.
    const Vector3 points[] = {{0, 0, 5}, {3, -2, 20}, {-4, 4, 2}, {1, 2, 997}};
    struct Case {
        const char* name;
        void (*setUp)(Camera&);
    };
    // The cases run in order on one camera. The set projection comes last because it stays in
    // force until it is reset and would hide the orthographic switch.
    const Case cases[] = {
        {"perspective", [](Camera& c) { c.orthographic = false; }},
        {"orthographic", [](Camera& c) { c.orthographic = true; }},
        {"set projection", [](Camera& c) { c.SetProjectionMatrix(engine::Matrix4x4::Perspective(90, 1.5f, 0.5f, 2000)); }},
    };
    for (const auto& c : cases) {
        c.setUp(camera);
        for (const Vector3& world : points) {
            const Vector3 screen = camera.WorldToScreenPoint(world);
            // The z of a screen point is the distance ahead in camera space, in world units, not a
            // normalised depth value. ScreenToWorldPoint needs it to find the way back.
            const float depth = camera.WorldToCameraMatrix().MultiplyPoint3x4(world).z;
            EXPECT_NEAR(screen.z, depth, kTolerance) << c.name;
            ExpectNear(camera.ScreenToWorldPoint(screen), world, 2e-2f, c.name);
            ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world)), world, 2e-2f, c.name);
            // The ray through the point's screen position passes through the point.
            const engine::Ray ray = camera.ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.Origin();
            // This is the part of the offset that runs along the ray, so the remainder is the
            // perpendicular distance from the ray. The formula relies on the direction having
            // length 1.
            const Vector3 along = ray.Direction() * Vector3::Dot(toPoint, ray.Direction());
            EXPECT_LT((toPoint - along).Magnitude(), 2e-2f) << c.name;
        }
    }
}

TEST_F(CameraTest, KnownPointsLandWhereTheProjectionPutsThem) {
    engine::Screen::SetSize(1280, 720);
    auto& camera = MakeCamera();
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, kTolerance, "centre");
    camera.orthographic = true;
    // The orthographic size is half the visible height, so the half width is that times the aspect
    // of 16 / 9. The fixed y of 5 lands on the top edge because the default size is 5.
    const float halfWidth = camera.orthographicSize * 1280.0f / 720.0f;
    ExpectNear(camera.WorldToScreenPoint({halfWidth, 5, 3}), {1280, 720, 3}, kTolerance, "top right");
    ExpectNear(camera.ScreenToViewportPoint({320, 180, 1}), {0.25f, 0.25f, 1}, kTolerance, "viewport");
    // The right half of the screen starts at pixel 640 and is 640 wide, so viewport x = 0 maps to
    // 640 and the aspect is taken from the half, not the whole screen.
    camera.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    ExpectNear(camera.ViewportToScreenPoint({0, 0.5f, 2}), {640, 360, 2}, kTolerance, "half viewport");
    EXPECT_NEAR(camera.Aspect(), 640.0f / 720.0f, kTolerance);
}

TEST_F(CameraTest, ProjectionCanBeSetAndResetToTheComputedOne) {
    auto& camera = MakeCamera();
    const auto computed = camera.ProjectionMatrix();
    const auto custom = engine::Matrix4x4::Ortho(-1, 1, -1, 1, 0.1f, 10);
    camera.SetProjectionMatrix(custom);
    EXPECT_EQ(camera.ProjectionMatrix(), custom);
    // The new field of view has no effect yet, but it is kept: after the reset the matrix is
    // computed from it and so differs from the one saved at the start.
    camera.fieldOfView = 30;  // ignored while a projection is set
    EXPECT_EQ(camera.ProjectionMatrix(), custom);
    camera.ResetProjectionMatrix();
    EXPECT_NE(camera.ProjectionMatrix(), computed);
    EXPECT_EQ(camera.ProjectionMatrix(), camera.ComputedProjectionMatrix());
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& untagged = MakeCamera("side");
    auto& first = MakeCamera("first");
    auto& second = MakeCamera("second");
    EXPECT_EQ(Camera::Main(), nullptr);
    // With two tagged cameras the one created earlier wins. Disabling the component or
    // deactivating its object takes a camera out of the choice, and null is the answer when none
    // is left.
    first.GetSceneObject().SetTag("MainCamera");
    second.GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    second.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Disabled and inactive cameras still count in this list, unlike in the search for the main
    // one.
    EXPECT_EQ(Camera::AllCameras().size(), 3u);
    (void)untagged;
}

}  // namespace
