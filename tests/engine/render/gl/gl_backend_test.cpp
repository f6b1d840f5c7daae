/*
 * Renders small scenes through the OpenGL backend without a window and compares single pixels of a
 * 64 x 64 render texture with expected colours. The fixture owns a render system tied to the
 * player, so running a frame also draws; tests set up cameras, meshes and materials first, run
 * frames, then read pixels. Cameras clear to blue unless changed, so blue means that nothing was
 * drawn there. The cases cover texture updates, property blocks, image effects, blending,
 * lighting, viewports, outlines and debug lines.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/DebugLines.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using engine::Color32;
using engine::Vector3;

// Receives the image-effect callback and leaves the image as it is.
class ImageProbe : public engine::Behaviour {
public:
    // Source and destination ids, one pair per callback. Ids are kept instead of pointers, so the
    // textures are looked up again when a test needs them.
    std::vector<std::pair<engine::InstanceId, engine::InstanceId>> calls;
    void OnRenderImage(engine::Value source, engine::Value destination) {
        calls.emplace_back(source.AsObject()->id, destination.AsObject()->id);
    }
};

// Runs during static initialisation, before any test starts, so that the type and its callback are
// known by name when a probe is added to a camera.
const bool kProbeRegistered = [] {
    engine::TypeRegistry::Register<ImageProbe, engine::Behaviour>("ImageProbe")
        .Method("OnRenderImage", &ImageProbe::OnRenderImage);
    return true;
}();

bool Near(Color32 a, Color32 b) {
    // Rounding and blending may shift a channel slightly, so a difference of up to 6 out of 255
    // passes. Alpha is not compared at all.
    const auto off = [](int x, int y) { return std::abs(x - y) > 6; };
    return !off(a.r, b.r) && !off(a.g, b.g) && !off(a.b, b.b);
}

class GlBackendTest : public hub::test::PlayerFixture {
protected:
    // The base fixture is constructed before this member, so the player already exists here. The
    // 320 x 180 surface is separate from the 64 x 64 textures the tests read.
    GlBackendTest() : system(*player, engine::gl::GlRenderBackend::CreateHeadless(320, 180)) {}

    // A camera drawing into a 64x64 render texture, orthographic, 1 unit = 6.4 pixels.
    engine::Camera& MakeCamera(engine::RenderTexture& target) {
        auto& object = engine::SceneObject::Create("Camera");
        // From z = -10 the camera looks along +z at objects placed at the origin.
        object.GetTransform().SetPosition({0, 0, -10});
        auto& camera = object.AddComponent<engine::Camera>();
        camera.orthographic = true;
        camera.backgroundColor = engine::Color(0, 0, 1, 1);
        camera.SetTargetTexture(&target);
        return camera;
    }

    // A 4 x 4 quad in the middle with the given material, facing the camera.
    void MakeQuad(engine::Material& material, bool withNormals = false) {
        auto& mesh = engine::Mesh::Create("quad");
        // At 6.4 pixels per unit the quad covers about pixels 19 to 45 both ways, so the centre
        // pixel (32, 32) lies inside it and the corners show the background.
        const Vector3 v[] = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
        const engine::Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh.SetVertices(v);
        mesh.SetUVs(0, uv);
        // Both triangles are wound clockwise as the camera sees them, which makes the front face
        // it.
        const int t[] = {0, 1, 2, 2, 3, 0};
        mesh.SetTriangles(t);
        // Only lit materials need normals; the unlit tests leave them out.
        if (withNormals) mesh.RecalculateNormals();
        mesh.RecalculateBounds();
        auto& object = engine::SceneObject::Create("quad");
        object.AddComponent<engine::MeshFilter>().SetSharedMesh(&mesh);
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&material);
    }

    static Color32 At(const engine::RenderTexture& target, int x, int y) {
        // Pixels are stored row after row, so (x, y) is at y * width + x. There is no range check:
        // callers must stay within the texture.
        return target.Pixels()[static_cast<std::size_t>(y * target.Width() + x)];
    }

    engine::RenderSystem system;
};

TEST_F(GlBackendTest, ARenderTextureReadsBackWhatTheCameraDrew) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    auto& material = engine::AssetStore::Create<engine::Material>("red", "Unlit/Texture");
    material.SetColor("_Color", engine::Color(1, 0, 0, 1));
    MakeQuad(material);
    Frames(1);
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(target, 2, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(target, 61, 61), {0, 0, 255, 255}));
    auto& copy = engine::AssetStore::Create<engine::Texture>("copy", 8, 8);
    // The rectangle covers pixels 28 to 35 both ways, entirely inside the quad. Pixel (4, 4) of
    // the copy is therefore pixel (32, 32) of the target.
    ASSERT_TRUE(target.CopyRectTo(engine::Rect(28, 28, 8, 8), copy));
    EXPECT_TRUE(Near(copy.GetPixel(4, 4), {255, 0, 0, 255}));
}

TEST_F(GlBackendTest, TexturesUploadAgainWhenTheyChangeAndPropertyBlocksOverride) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    auto& texture = engine::AssetStore::Create<engine::Texture>("tex", 2, 2, std::vector<Color32>(4, {0, 255, 0, 255}));
    texture.filterMode = engine::FilterMode::Point;
    auto& material = engine::AssetStore::Create<engine::Material>("textured", "Unlit/Texture");
    material.SetMainTexture(&texture);
    MakeQuad(material);
    Frames(1);
    EXPECT_TRUE(Near(At(target, 32, 32), {0, 255, 0, 255}));
    // Nothing asks for an upload here; the next frame has to notice by itself that the pixels
    // changed.
    texture.SetPixels32(std::vector<Color32>(4, {255, 255, 0, 255}));
    Frames(1);
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 255, 0, 255}));

    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", engine::Color(0, 0, 0, 1));
    // The scene holds a single renderer, so the first in the list is the quad's.
    auto* renderer = engine::Renderer::AllRenderers().front();
    renderer->SetPropertyBlock(&block);
    Frames(1);
    // Yellow texels times the block's black give black, which shows that the block's colour was
    // used in place of the material's white.
    EXPECT_TRUE(Near(At(target, 32, 32), {0, 0, 0, 255}));
    EXPECT_EQ(material.GetColor().r, 1.0f) << "the block leaves the material alone";
}

TEST_F(GlBackendTest, ImageEffectsGetTwoRenderTexturesAndKeepTheImage) {
    auto& target = engine::RenderTexture::Create(64, 64);
    auto& camera = MakeCamera(target);
    auto& probe = camera.GetSceneObject().AddComponent<ImageProbe>();
    auto& material = engine::AssetStore::Create<engine::Material>("red", "Unlit/Texture");
    material.SetColor("_Color", engine::Color(1, 0, 0, 1));
    MakeQuad(material);
    Frames(1);
    // One frame with one camera must give exactly one callback, and the lines below depend on that
    // entry.
    ASSERT_EQ(probe.calls.size(), 1u);
    EXPECT_NE(probe.calls[0].first, probe.calls[0].second);
    // The source can still be found after the frame has ended, so its content can be read as the
    // camera left it. The cast also confirms that the id belongs to a render texture.
    auto* source = dynamic_cast<engine::RenderTexture*>(engine::ObjectRegistry::Find(probe.calls[0].first));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(Near(At(*source, 32, 32), {255, 0, 0, 255}));
    // The probe writes nothing into its destination, yet the target must show the camera's image.
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(target, 1, 1), {0, 0, 255, 255}));
}

TEST_F(GlBackendTest, AdditiveAddsAndTheLitShaderShades) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    auto& red = engine::AssetStore::Create<engine::Material>("red", "Unlit/Texture");
    red.SetColor("_Color", engine::Color(1, 0, 0, 1));
    auto& green = engine::AssetStore::Create<engine::Material>("glow", "Particles/Additive");
    green.SetColor("_Color", engine::Color(0, 1, 0, 1));
    // Both quads cover the same area. Adding green (0, 255, 0) to the red below gives (255, 255,
    // 0), while a pixel outside them keeps the background.
    MakeQuad(red);
    MakeQuad(green);
    Frames(1);
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(target, 2, 2), {0, 0, 255, 255}));

    // The earlier quads share the lit quad's place and would mix into the pixel read below, so
    // they are switched off first.
    for (auto* renderer : engine::Renderer::AllRenderers()) renderer->SetEnabled(false);
    auto& lit = engine::AssetStore::Create<engine::Material>("lit", "Standard");
    lit.SetColor("_Color", engine::Color(1, 0, 0, 1));
    MakeQuad(lit, true);
    Frames(1);
    const Color32 shaded = At(target, 32, 32);
    // The range shuts out both an unlit black and the full red of 255 that a shader without
    // shading would give. Green stays at 0 because the material has none.
    EXPECT_GT(shaded.r, 100);
    EXPECT_LT(shaded.r, 220) << "lit, facing away from part of the light";
    EXPECT_EQ(shaded.g, 0);
}

TEST_F(GlBackendTest, ALaterCameraDrawsOnlyInsideItsViewportRect) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    auto& right = MakeCamera(target);
    // The higher depth makes this camera draw after the first one, on the same target. Its half
    // covers columns 32 to 63, and its clear must stay there too: columns 10 and 30 remain blue,
    // 34 and 62 turn green.
    right.depth = 1;
    right.rect = engine::Rect(0.5f, 0.0f, 0.5f, 1.0f);
    right.backgroundColor = engine::Color(0, 1, 0, 1);
    Frames(1);
    EXPECT_TRUE(Near(At(target, 10, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(target, 30, 60), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(target, 34, 2), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(target, 62, 32), {0, 255, 0, 255}));
}

// A closed cube of side 2 at the origin, every triangle wound to face outwards.
engine::Mesh& Cube() {
    auto& mesh = engine::Mesh::Create("cube");
    std::vector<Vector3> v;
    // The three low bits of i choose the signs of x, y and z. For i = 5, binary 101, the corner is
    // (1, -1, 1).
    for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    mesh.SetVertices(v);
    // Four corners per face, listed in order around its edge, so that splitting along the first
    // and third gives two triangles that fill it. The direction of the loop does not matter, as it
    // is corrected below.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int> triangles;
    for (const auto& f : faces) {
        for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            const Vector3 n = Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
            // The cube is centred on the origin, so the sum of a triangle's corners points out
            // through its face. If the normal points the other way, the last two corners are
            // swapped. For corners 0, 2, 3 the normal is (0, 0, -4) and the sum has z = -3; the
            // product is 12, so the order stays.
            const bool outwards = Vector3::Dot(n, v[t[0]] + v[t[1]] + v[t[2]]) > 0;
            triangles.insert(triangles.end(), {t[0], outwards ? t[1] : t[2], outwards ? t[2] : t[1]});
        }
    }
    mesh.SetTriangles(triangles);
    // The faces share their corners, so a corner has a single normal for the three faces that meet
    // there.
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

TEST_F(GlBackendTest, AnOutlineShellShowsOnlyAroundTheObject) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    auto& cube = Cube();
    auto& body = engine::AssetStore::Create<engine::Material>("body", "Unlit/Texture");
    body.SetColor("_Color", engine::Color(1, 0, 0, 1));
    auto& outline = engine::AssetStore::Create<engine::Material>("outline", "Outline");
    outline.SetColor("_Color", engine::Color(0, 1, 0, 1));
    outline.SetFloat("_Thickness", 1.0f);
    // Two objects with the same mesh in the same place, one per material, so the shell surrounds
    // the body without any offset.
    for (auto* material : {&body, &outline}) {
        auto& object = engine::SceneObject::Create(material->Name());
        object.AddComponent<engine::MeshFilter>().SetSharedMesh(&cube);
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
    }
    Frames(1);
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 0, 0, 255})) << "the shell stays behind the object";
    // The cube reaches 6.4 pixels from the centre, to about 25.6 and 38.4. Column 40 and row 23
    // lie just outside those edges, where only the shell can give green.
    EXPECT_TRUE(Near(At(target, 40, 32), {0, 255, 0, 255})) << "just outside the object";
    EXPECT_TRUE(Near(At(target, 32, 23), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(target, 60, 60), {0, 0, 255, 255}));
}

// A recorded debug line is drawn by the camera for as long as it lasts, in its own colour.
TEST_F(GlBackendTest, DebugLinesAreDrawnForTheirDuration) {
    auto& target = engine::RenderTexture::Create(64, 64);
    MakeCamera(target);
    system.DebugLineDrawing().SetWidth(1.0f);  // about six pixels
    engine::DebugLines::DrawLine({-4, 0, 0}, {4, 0, 0}, engine::Color(1, 0, 0, 1), 0.05);
    Frames(1);
    // The line covers rows of about 29 to 35 and columns of about 6 to 58, so row 48 and column 4
    // must stay blue.
    EXPECT_TRUE(Near(At(target, 32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(target, 32, 48), {0, 0, 255, 255}));  // above the line
    EXPECT_TRUE(Near(At(target, 4, 32), {0, 0, 255, 255}));   // beyond its end
    // These ten frames have to outlast the line's 0.05 seconds.
    Frames(10);
    EXPECT_TRUE(Near(At(target, 32, 32), {0, 0, 255, 255})) << "gone once its time is up";
}


}  // namespace
