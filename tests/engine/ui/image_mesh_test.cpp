/*
 * Checks the triangles and texture coordinates that UI images generate, without drawing them.
 * Stream() rebuilds a graphic and flattens its indexed mesh into a list of triangle corners, which
 * Area() and Covers() then measure. Other checks read the canvas renderer's mesh directly, after a
 * call to UpdateGeometry() that brings it up to date with the setters. Positions are local to the
 * image's rect, with the origin at its centre.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/NubiExtendImage.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/Shadow.hpp"
#include "engine/ui/VertexHelper.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using engine::FillMethod;
using engine::UIVertex;
using engine::Vector2;

class ImageMeshTest : public hub::test::UiFixture {
protected:
    engine::Sprite& MakeSprite(int width, int height, engine::Vector4 border = {}) {
        auto& texture = engine::AssetStore::Create<engine::Texture>("tex", width, height);
        // The sprite covers its whole texture, so a UV is also a fraction of the sprite.
        auto& sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                              {0.5f, 0.5f}, 100.0f);
        sprite.SetBorder(border);
        return sprite;
    }
    // The graphic's triangle stream as the canvas renderer holds it.
    static std::vector<UIVertex> Stream(engine::Graphic& graphic) {
        // Rebuilds at once, so that setters called just before show up without running a frame.
        graphic.UpdateGeometry();
        const auto& mesh = graphic.GetCanvasRenderer().GetMesh();
        std::vector<UIVertex> stream;
        const auto positions = mesh.Vertices();
        const auto colours = mesh.Colors();
        // Shared corners are repeated: a quad with 4 vertices and 2 triangles becomes 6 entries.
        // Position and colour are copied; the other vertex fields keep their defaults.
        for (int index : mesh.GetTriangles(0)) {
            UIVertex v;
            v.position = positions[static_cast<std::size_t>(index)];
            v.color = engine::Color32::FromColor(colours[static_cast<std::size_t>(index)]);
            stream.push_back(v);
        }
        return stream;
    }
    // Twice the signed area of the triangle a, b, c. The sign tells on which side of the line from
    // a to b the point c lies, and zero means that it is on the line.
    static float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
    static float Area(const std::vector<UIVertex>& stream) {
        float area = 0.0f;
        for (std::size_t i = 0; i + 2 < stream.size(); i += 3) {
            // The absolute value makes the winding irrelevant. Overlapping triangles count twice,
            // so an overlap would show up as too large an area.
            area += std::abs(Cross(Xy(stream[i]), Xy(stream[i + 1]), Xy(stream[i + 2]))) * 0.5f;
        }
        return area;
    }
    static bool Covers(const std::vector<UIVertex>& stream, Vector2 p) {
        for (std::size_t i = 0; i + 2 < stream.size(); i += 3) {
            const float d1 = Cross(Xy(stream[i]), Xy(stream[i + 1]), p);
            const float d2 = Cross(Xy(stream[i + 1]), Xy(stream[i + 2]), p);
            const float d3 = Cross(Xy(stream[i + 2]), Xy(stream[i]), p);
            // The point is outside when it lies strictly left of one edge and strictly right of
            // another. This works for either winding, and a point on an edge counts as covered.
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(negative && positive)) return true;
        }
        return false;
    }
    static Vector2 Xy(const UIVertex& v) { return {v.position.x, v.position.y}; }
};

struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method: 1 is the right edge for Horizontal but the top
    // edge for Vertical.
    int origin;
    float amount;
    bool clockwise;
    float areaFraction;
    // Sample points in local space, where the 100 x 100 image spans -50 to 50 on both axes.
    Vector2 inside, outside;
};

TEST_F(ImageMeshTest, FilledImagesCoverTheirShareFromTheOrigin) {
    // Radial 90 turns about the bottom-left corner here: half a clockwise sweep covers the
    // triangle above the diagonal, and the other direction the one below. Radial 360 from the top
    // with 0.25 covers the top-right quarter.
    const FillCase cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.3f, true, 0.3f, {-40, 0}, {0, 0}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.3f, true, 0.3f, {40, 0}, {0, 0}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.5f, true, 0.5f, {0, 25}, {0, -25}},
        {"radial 90 clockwise", FillMethod::Radial90, 0, 0.5f, true, 0.5f, {-45, 40}, {40, -45}},
        {"radial 90 counter-clockwise", FillMethod::Radial90, 0, 0.5f, false, 0.5f, {40, -45}, {-45, 40}},
        {"radial 180 from the bottom", FillMethod::Radial180, 0, 0.5f, true, 0.5f, {-25, 0}, {25, 0}},
        {"radial 360 from the top", FillMethod::Radial360, 2, 0.25f, true, 0.25f, {25, 25}, {-25, 25}},
        {"radial 360 counter-clockwise", FillMethod::Radial360, 0, 0.75f, false, 0.75f, {25, -25}, {-25, -25}},
        {"radial 360 full", FillMethod::Radial360, 0, 1.0f, true, 1.0f, {-49, -1}, {60, 0}},
    };
    // One image serves all cases, so each case sets all four fill values and inherits none from
    // the one before.
    auto& image = AddImage(CanvasRect(), "Fill", {100, 100});
    image.SetType(engine::ImageType::Filled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        image.SetFillClockwise(c.clockwise);
        const auto stream = Stream(image);
        // The full image is 100 x 100, so a share of 0.3 expects 3000, give or take 1.
        EXPECT_NEAR(Area(stream), c.areaFraction * 10000.0f, 1.0f);
        EXPECT_TRUE(Covers(stream, c.inside));
        EXPECT_FALSE(Covers(stream, c.outside));
        // A straight fill is just a shorter quad. Radial shapes may need more vertices, so their
        // count is left open.
        if (c.method == FillMethod::Horizontal || c.method == FillMethod::Vertical) {
            EXPECT_EQ(image.GetCanvasRenderer().GetMesh().VertexCount(), 4);
        }
    }
    // An amount of zero gives no triangles at all, not flat ones.
    image.SetFillAmount(0.0f);
    EXPECT_TRUE(Stream(image).empty());
}

TEST_F(ImageMeshTest, SlicedKeepsItsBordersTiledRepeatsAndPreserveAspectShrinks) {
    auto& image = AddImage(CanvasRect(), "Image", {100, 60});
    image.SetSprite(&MakeSprite(32, 32, {8, 8, 8, 8}));
    image.SetType(engine::ImageType::Sliced);
    image.UpdateGeometry();
    // Kept by reference, so it shows the new geometry after each UpdateGeometry() below.
    const auto& mesh = image.GetCanvasRenderer().GetMesh();
    // Borders on all sides cut the image into 3 x 3 cells. Each cell has its own 4 vertices, which
    // makes 36.
    EXPECT_EQ(mesh.VertexCount(), 36);
    std::set<float> xs;
    for (const auto& v : mesh.Vertices()) xs.insert(v.x);
    // The borders keep their 8 units however wide the image is: from -50 to -42 and from 42 to 50.
    // The middle takes up the rest.
    EXPECT_EQ(xs, (std::set<float>{-50, -42, 42, 50}));
    image.SetFillCenter(false);
    image.UpdateGeometry();
    // Without the centre, 8 cells of 4 vertices remain.
    EXPECT_EQ(mesh.VertexCount(), 32);

    image.SetSprite(&MakeSprite(32, 32));
    image.SetType(engine::ImageType::Tiled);
    image.UpdateGeometry();
    // Partial tiles count: 100 / 32 needs 4 columns and 60 / 32 needs 2 rows, with 4 vertices for
    // each tile.
    EXPECT_EQ(mesh.VertexCount(), 4 * 4 * 2) << "100 x 60 in tiles of 32";
    // The last column is cut at the right edge: 4 of the tile's 32 units.
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        if (mesh.Vertices()[static_cast<std::size_t>(i)].x == 50.0f) {
            // Three whole columns take up 96 of the 100 units and leave 4, and 4 / 32 is 0.125.
            EXPECT_NEAR(mesh.UV(0)[static_cast<std::size_t>(i)].x, 0.125f, 1e-4f);
        }
    }

    image.SetSprite(&MakeSprite(32, 16));
    image.SetType(engine::ImageType::Simple);
    // A 2:1 sprite in a square rect keeps the full width of 100 and shrinks to a height of 50,
    // centred, so y runs from -25 to 25.
    image.GetRectTransform().SetSizeDelta({100, 100});
    image.SetPreserveAspect(true);
    image.UpdateGeometry();
    const auto vertices = mesh.Vertices();
    EXPECT_FLOAT_EQ(vertices[0].y, -25.0f);
    EXPECT_FLOAT_EQ(vertices[1].y, 25.0f);
    EXPECT_FLOAT_EQ(vertices[2].x, 50.0f);
}

TEST_F(ImageMeshTest, AShadowDoublesTheStreamAndAnOutlineAddsFourCopies) {
    auto& image = AddImage(CanvasRect(), "Image", {40, 30});
    image.SetColor({1, 1, 1, 0.5f});
    // One quad: two triangles of three corners.
    EXPECT_EQ(Stream(image).size(), 6u);
    auto& shadow = image.GetSceneObject().AddComponent<engine::Shadow>();
    shadow.SetEffectDistance({3, -4});
    shadow.SetEffectColor({0, 0, 0, 1});
    const auto shadowed = Stream(image);
    ASSERT_EQ(shadowed.size(), 12u);
    // The shadow's copy fills the first 6 entries and the image the last 6, so the shadow is drawn
    // beneath. Each shadow corner is its image corner moved by (3, -4).
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(shadowed[i].position.x, shadowed[i + 6].position.x + 3.0f);
        EXPECT_FLOAT_EQ(shadowed[i].position.y, shadowed[i + 6].position.y - 4.0f);
        EXPECT_EQ(shadowed[i].color.r, 0);
        // 1 x 0.5 x 255 is 127.5, which may round either way, hence the tolerance of 1.
        EXPECT_NEAR(shadowed[i].color.a, 128, 1) << "times the graphic's alpha";
        EXPECT_EQ(shadowed[i + 6].color.r, 255);
    }
    shadow.SetEnabled(false);
    EXPECT_EQ(Stream(image).size(), 6u);
    image.GetSceneObject().AddComponent<engine::Outline>();
    // Four outline copies and the image itself make 5 x 6 entries. The disabled shadow is still
    // attached but adds nothing.
    EXPECT_EQ(Stream(image).size(), 30u);
}

TEST_F(ImageMeshTest, AnExtendedImageMirrorsItsSpriteIntoTheRightHalf) {
    auto& object = engine::SceneObject::Create("Extend");
    auto& image = object.AddComponent<engine::NubiExtendImage>();
    image.GetRectTransform().SetParent(&CanvasRect(), false);
    image.SetSprite(&MakeSprite(32, 16));
    image.SetNativeSize();
    EXPECT_EQ(image.GetRectTransform().SizeDelta(), Vector2(32, 16));
    image.SetExtend(true);
    image.SetNativeSize();
    // Extending doubles the width, 32 to 64, and leaves the height alone.
    EXPECT_EQ(image.GetRectTransform().SizeDelta(), Vector2(64, 16));
    image.UpdateGeometry();
    const auto& mesh = image.GetCanvasRenderer().GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 8);
    // Vertex i of the left quad pairs with i + 4 of the right one. The pair has opposite x but the
    // same UV, and that is what turns the right half into a mirror image.
    for (int i = 0; i < 4; ++i) {
        const auto left = mesh.Vertices()[static_cast<std::size_t>(i)];
        const auto right = mesh.Vertices()[static_cast<std::size_t>(i + 4)];
        EXPECT_LE(left.x, 0.0f);
        EXPECT_FLOAT_EQ(right.x, -left.x);
        EXPECT_EQ(mesh.UV(0)[static_cast<std::size_t>(i)], mesh.UV(0)[static_cast<std::size_t>(i + 4)]);
    }
}

}  // namespace
