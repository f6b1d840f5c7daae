/*
 * Measures how much rebuild work the UI does by reading the registry's cumulative counters before
 * and after running frames. Changes to a graphic wait until the next frame, so the tests make
 * their changes first and then count what that frame did. Meshes are checked as well, to show that
 * a low count did not leave stale geometry.
 */
#include "engine/core/Player.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/CanvasUpdateRegistry.hpp"
#include "engine/ui/Image.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::CanvasUpdateRegistry;

class RebuildTest : public hub::test::UiFixture {
protected:
    // Graphic rebuilds done by the frames run.
    std::uint64_t GraphicRebuilds(int frames) {
        const auto before = CanvasUpdateRegistry::Instance().GetCounters().graphicRebuilds;
        Frames(frames);
        return CanvasUpdateRegistry::Instance().GetCounters().graphicRebuilds - before;
    }
    // Counts registry updates and not graphics, so zero is the stronger claim: the frames found
    // nothing queued.
    std::uint64_t Updates(int frames) {
        const auto before = CanvasUpdateRegistry::Instance().GetCounters().updates;
        Frames(frames);
        return CanvasUpdateRegistry::Instance().GetCounters().updates - before;
    }
};

TEST_F(RebuildTest, OnlyWhatChangedIsRebuiltAndAStillScreenCostsNoRebuild) {
    std::vector<engine::Image*> images;
    for (int i = 0; i < 3; ++i) images.push_back(&AddImage(CanvasRect(), "Image", {40, 30}));
    EXPECT_EQ(GraphicRebuilds(1), 3u);
    EXPECT_EQ(images[0]->GetCanvasRenderer().GetMesh().VertexCount(), 4);
    EXPECT_EQ(Updates(5), 0u);

    // Two colour changes before one frame cost one rebuild of that image; the other two stay as
    // they are.
    images[1]->SetColor({1, 0, 0, 1});
    images[1]->SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(GraphicRebuilds(1), 1u);
    images[1]->SetColor({1, 0, 0, 0.5f});  // the same colour again
    EXPECT_EQ(Updates(1), 0u);

    images[2]->GetRectTransform().SetSizeDelta({80, 30});
    EXPECT_EQ(GraphicRebuilds(1), 1u);
    const auto vertices = images[2]->GetCanvasRenderer().GetMesh().Vertices();
    // Vertices 0 and 2 are opposite corners of the quad, so their x distance is the drawn width.
    EXPECT_FLOAT_EQ(vertices[2].x - vertices[0].x, 80.0f);

    images[0]->SetEnabled(false);
    images[0]->SetColor({0, 1, 0, 1});  // disabled: nothing to draw, nothing to rebuild
    EXPECT_EQ(GraphicRebuilds(1), 0u);
    // The mesh is emptied without a counted rebuild, and enabling the image again queues one to
    // refill it.
    EXPECT_EQ(images[0]->GetCanvasRenderer().GetMesh().VertexCount(), 0);
    images[0]->SetEnabled(true);
    EXPECT_EQ(GraphicRebuilds(1), 1u);
}

TEST_F(RebuildTest, AGraphicDestroyedWhileQueuedIsSkipped) {
    auto& image = AddImage(CanvasRect(), "Image", {10, 10});
    auto& other = AddImage(CanvasRect(), "Other", {10, 10});
    // Both images were queued on creation, so this one goes away while waiting. The single rebuild
    // counted is the other's.
    engine::DestroyImmediate(image.GetSceneObject());
    EXPECT_EQ(GraphicRebuilds(1), 1u);
    EXPECT_EQ(other.GetCanvasRenderer().GetMesh().VertexCount(), 4);
}

TEST_F(RebuildTest, AScreenResizeRebuildsStretchedGraphicsOnly) {
    auto& fixed = AddImage(CanvasRect(), "Fixed", {10, 10});
    auto& stretched = AddImage(CanvasRect(), "Stretched", {0, 0});
    stretched.GetRectTransform().SetAnchorMin({0, 0});
    stretched.GetRectTransform().SetAnchorMax({1, 1});
    // Absorbs the rebuilds due to creation, leaving the resize as the sole cause of the next
    // count.
    Frames(1);
    engine::Screen::SetSize(640, 480);
    EXPECT_EQ(GraphicRebuilds(1), 1u);
    const auto vertices = stretched.GetCanvasRenderer().GetMesh().Vertices();
    // Full-stretch anchors with a zero size delta make the image as wide as the canvas.
    EXPECT_FLOAT_EQ(vertices[2].x - vertices[0].x, 640.0f);
    EXPECT_EQ(fixed.GetCanvasRenderer().GetMesh().VertexCount(), 4);
}

}  // namespace
