/*
 * Renders UI canvases into a backend that records passes instead of drawing, and checks hit tests
 * and copying of UI objects. Stepping a frame makes the render system call the backend, which
 * fills the `passes` vector that the tests read afterwards. Images are recognised in a pass by the
 * address of their mesh. The later tests look at geometry and components rather than at recorded
 * passes.
 */
#include "engine/core/ObjectCopy.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Vector2;

// Keeps what each pass was asked to draw.
class CapturingBackend : public engine::RenderBackend {
public:
    // Holds copies, because the span handed to the backend does not own its items and the tests
    // read them after the frame.
    struct Pass {
        engine::CameraPass camera;
        std::vector<engine::DrawItem> items;
    };
    // The vector belongs to the test, since the backend itself is handed over to the render system
    // and is out of reach afterwards.
    explicit CapturingBackend(std::vector<Pass>& into) : passes(&into) {}
    // Clearing here means that the vector describes the latest frame only.
    void BeginFrame(int, int) override { passes->clear(); }
    void DrawCamera(const engine::CameraPass& pass, std::span<const engine::DrawItem> items) override {
        passes->push_back({pass, {items.begin(), items.end()}});
    }
    void Blit(engine::RenderTexture&, engine::RenderTexture*) override {}
    void EndFrame() override {}
    std::vector<Pass>* passes;
};

class DrawingTest : public hub::test::UiFixture {
protected:
    DrawingTest() : system(*player, std::make_unique<CapturingBackend>(passes)) {}

    static engine::Camera& MakeCamera(const char* name, float depth) {
        auto& object = engine::SceneObject::Create(name);
        // Ten units back along z, so that objects at z = 0 lie in front of the camera.
        object.GetTransform().SetPosition({0, 0, -10});
        auto& camera = object.AddComponent<engine::Camera>();
        camera.depth = depth;
        camera.orthographic = true;
        return camera;
    }
    engine::Canvas& MakeCanvas(const char* name, engine::RenderMode mode) {
        auto& canvas = engine::SceneObject::Create(name).AddComponent<engine::Canvas>();
        canvas.renderMode = mode;
        return canvas;
    }
    // The names of the objects whose meshes a pass drew, in order.
    static std::vector<std::string> Drawn(const CapturingBackend::Pass& pass,
                                          const std::vector<const engine::Image*>& images) {
        std::vector<std::string> names;
        for (const auto& item : pass.items) {
            for (const auto* image : images) {
                // The cast is needed only because GetCanvasRenderer is not const. Items whose mesh
                // belongs to none of the given images are passed over.
                if (item.mesh == &const_cast<engine::Image*>(image)->GetCanvasRenderer().GetMesh()) {
                    names.push_back(image->GetSceneObject().Name());
                }
            }
        }
        return names;
    }

    // Declared before `system`, so it exists when the backend is built and is destroyed after it.
    std::vector<CapturingBackend::Pass> passes;
    engine::RenderSystem system;
};

TEST_F(DrawingTest, EachCanvasModeDrawsInItsPassAndOverlaysComeLastInHierarchyOrder) {
    auto& first = MakeCamera("First", 0);
    first.cullingMask = ~(1 << 5);
    auto& second = MakeCamera("Second", 1);
    auto& overlayParent = AddImage(CanvasRect(), "OverlayParent", {10, 10});
    auto& overlayChild = AddImage(overlayParent.GetRectTransform(), "OverlayChild", {5, 5});
    auto& overlaySibling = AddImage(CanvasRect(), "OverlaySibling", {5, 5});
    overlayParent.GetSceneObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& cameraCanvas = MakeCanvas("CameraCanvas", engine::RenderMode::ScreenSpaceCamera);
    cameraCanvas.worldCamera = &second;
    cameraCanvas.planeDistance = 5;
    cameraCanvas.sortingOrder = 1;
    auto& onCamera = AddImage(cameraCanvas.GetRectTransform(), "OnCamera", {10, 10});
    auto& worldCanvas = MakeCanvas("WorldCanvas", engine::RenderMode::WorldSpace);
    // Only the canvas is put on layer 5, and no layer is set on the image added below, yet the
    // camera that masks layer 5 must leave that image out.
    worldCanvas.GetSceneObject().SetLayer(5);
    // At this scale the 10 unit image is 0.1 world units wide.
    worldCanvas.GetRectTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& inWorld = AddImage(worldCanvas.GetRectTransform(), "InWorld", {10, 10});
    const std::vector<const engine::Image*> all = {&overlayParent, &overlayChild, &overlaySibling, &onCamera, &inWorld};
    Frames(1);

    // Two cameras in order of depth, then one pass for the overlay. The count is asserted because
    // the passes are indexed below.
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_TRUE(Drawn(passes[0], all).empty()) << "the first camera does not see layer 5";
    // The second camera draws both its own canvas and the world one. The camera canvas has sorting
    // order 1 and so comes after the world canvas, which keeps its default.
    EXPECT_EQ(Drawn(passes[1], all), (std::vector<std::string>{"InWorld", "OnCamera"}));
    EXPECT_EQ(Drawn(passes[2], all), (std::vector<std::string>{"OverlayParent", "OverlayChild", "OverlaySibling"}));
    EXPECT_FALSE(passes[2].camera.clearColour) << "the overlay keeps what the cameras drew";
    EXPECT_FLOAT_EQ(passes[2].items[0].tint.a, 0.5f);
    EXPECT_FLOAT_EQ(passes[2].items[1].tint.a, 0.5f) << "a group fades its subtree";
    EXPECT_FLOAT_EQ(passes[2].items[2].tint.a, 1.0f);
    EXPECT_EQ(overlayChild.Depth(), 1);

    const auto version = overlaySibling.GetCanvasRenderer().MeshVersion();
    Frames(1);
    EXPECT_EQ(overlaySibling.GetCanvasRenderer().MeshVersion(), version) << "an unchanged mesh is not handed in again";
    // Disabling the only overlay canvas removes the third pass, and the sorting order of -1 now
    // puts the camera canvas before the world one.
    canvas->SetEnabled(false);
    cameraCanvas.sortingOrder = -1;
    Frames(1);
    ASSERT_EQ(passes.size(), 2u) << "no overlay pass without overlay canvases";
    EXPECT_EQ(Drawn(passes[1], all), (std::vector<std::string>{"OnCamera", "InWorld"}));
}

struct ContainsCase {
    const char* name;
    bool withCamera;
    Vector2 screen;
    bool inside;
};

TEST_F(DrawingTest, ScreenPointsMeetRectanglesOnOverlayAndCameraCanvases) {
    const ContainsCase cases[] = {
        {"overlay centre", false, {740, 410}, true},
        {"overlay right edge", false, {760, 410}, true},
        {"overlay beyond", false, {765, 410}, false},
        {"camera centre", true, {740, 410}, true},
        {"camera beyond", true, {740, 425}, false},
    };
    auto& camera = MakeCamera("Camera", 0);
    camera.orthographicSize = 5;
    auto& image = AddImage(CanvasRect(), "Target", {40, 20});
    // The screen centre is (640, 360), so the image's centre lies at (740, 410). With a size of 40
    // by 20 it spans 720 to 760 across and 400 to 420 up, and the case at 760 shows that the right
    // edge counts as inside.
    image.GetRectTransform().SetAnchoredPosition({100, 50});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->renderMode = c.withCamera ? engine::RenderMode::ScreenSpaceCamera : engine::RenderMode::ScreenSpaceOverlay;
        canvas->worldCamera = c.withCamera ? &camera : nullptr;
        // The canvas is switched between modes in place, so a frame has to pass before its
        // rectangles are looked up. Pixel positions must come out the same in both modes.
        Frames(1);
        const engine::Camera* eye = c.withCamera ? &camera : nullptr;
        const auto& rect = image.GetRectTransform();
        EXPECT_EQ(engine::RectTransformUtility::RectangleContainsScreenPoint(rect, c.screen, eye), c.inside);
        EXPECT_EQ(image.Raycast(c.screen, eye), c.inside);
        Vector2 local;
        // The conversion succeeds for points outside the rectangle too: 765 across gives a local x
        // of 25, beyond the half width of 20. Local points are measured from the pivot, here the
        // centre.
        ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, c.screen, eye, local));
        EXPECT_NEAR(local.x, c.screen.x - 740.0f, 0.05f);
        EXPECT_NEAR(local.y, c.screen.y - 410.0f, 0.05f);
        const Vector2 back = engine::RectTransformUtility::WorldToScreenPoint(eye, rect.Position());
        EXPECT_NEAR(back.x, 740.0f, 0.05f);
        EXPECT_NEAR(back.y, 410.0f, 0.05f);
    }
    image.GetSceneObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    // The last case left the canvas in camera mode, so this ray goes through the camera. The same
    // point was a hit before the group was added.
    EXPECT_FALSE(image.Raycast({740, 410}, &camera)) << "a group that does not block raycasts hides it from hits";
}

TEST_F(DrawingTest, ScreensBuiltByTypeNameAndFieldsCopyWithTheirRectangles) {
    auto& panel = engine::SceneObject::Create("Panel");
    const auto set = [](engine::Component& component, const char* field, engine::Value value) {
        const auto* info = component.GetTypeInfo()->FindField(field);
        // An ASSERT inside the lambda returns from the lambda only, so an unknown field is
        // reported and the test goes on to the next one.
        ASSERT_NE(info, nullptr) << field;
        EXPECT_TRUE(info->set(component, value)) << field;
    };
    engine::Component* rect = panel.AddComponent("RectTransform");
    ASSERT_NE(rect, nullptr);
    // The transform is fetched after the rectangle component was added, because that component
    // becomes the object's transform, as the cast on the copy relies on.
    panel.GetTransform().SetParent(&CanvasRect(), false);
    set(*rect, "anchorMin.x", engine::Value(0.0f));
    set(*rect, "anchorMax.x", engine::Value(1.0f));
    set(*rect, "sizeDelta.x", engine::Value(-100.0f));
    set(*rect, "sizeDelta.y", engine::Value(50.0f));
    set(*rect, "anchoredPosition.y", engine::Value(20.0f));
    engine::Component* image = panel.AddComponent("Image");
    ASSERT_NE(image, nullptr);
    set(*image, "color.g", engine::Value(0.0f));
    set(*image, "type", engine::Value(3));
    set(*image, "fillAmount", engine::Value(0.5f));
    auto& copy = engine::ObjectCopy::Instantiate(panel, &CanvasRect());
    auto* copiedRect = dynamic_cast<engine::RectTransform*>(&copy.GetTransform());
    ASSERT_NE(copiedRect, nullptr);
    // The anchors stretch across the whole width, so the size delta is added to it: 1280 - 100 =
    // 1180. Vertically the anchors coincide, and the delta of 50 is the height itself.
    EXPECT_EQ(copiedRect->GetRect().Size(), Vector2(1180, 50));
    EXPECT_EQ(copiedRect->AnchoredPosition(), Vector2(0, 20));
    auto* copiedImage = copy.GetComponent<engine::Image>();
    ASSERT_NE(copiedImage, nullptr);
    EXPECT_EQ(copiedImage->Type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(copiedImage->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(copiedImage->GetColor().g, 0.0f);
    // Image brings its own CanvasRenderer, so a copy could end up with two: the one copied and
    // another added along with the copied image.
    EXPECT_EQ(copy.GetComponents<engine::CanvasRenderer>().size(), 1u);
}

}  // namespace
