// Render layer figures:
//  - culling 10,000 renderers against one camera: ns per renderer per frame;
//  - headless drawing of 2,000 textured sprites sharing one material at 1280x720: ms per frame
//    through the render system and the GL back-end, against a minimal hand-written GL loop
//    drawing the same quads in the same run (alternating rounds, medians).
#include "bench/support/Median.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/gl/GlApi.hpp"
#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/GlProgram.hpp"
#include "engine/render/gl/GlRenderBackend.hpp"
#include "engine/render/gl/OsMesaContext.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;

// Times a single call, so work must be a whole pass or frame; the cost of the std::function call
// is then spread over thousands of objects.
double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using hub::bench::Median;

// The camera stands at z -10; the culling grid lies at z 40 and the sprites at z 0. Both callers
// create their Player and RenderSystem before calling this.
engine::Camera& MakeCamera(bool orthographic) {
    auto& object = engine::SceneObject::Create("Camera");
    object.GetTransform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.orthographic = orthographic;
    return camera;
}

// The render system gets no back-end here, so the frame time covers the engine's own work without
// any GL drawing.
void Culling(int rounds) {
    engine::Player player;
    engine::RenderSystem system(player);
    auto& camera = MakeCamera(false);
    auto& mesh = engine::Mesh::Create("cube");
    // A single triangle, but its corners reach from -0.5 to 0.5 on all three axes, so its bounds
    // are those of a unit cube.
    const Vector3 v[] = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
    mesh.SetVertices(v);
    const int t[] = {0, 1, 2};
    mesh.SetTriangles(t);
    auto& material = engine::AssetStore::Create<engine::Material>("m");
    constexpr int kRenderers = 10000;
    for (int i = 0; i < kRenderers; ++i) {
        auto& object = engine::SceneObject::Create("r");
        // A 100 x 100 grid, about half of it outside the view.
        object.GetTransform().SetPosition({static_cast<float>(i % 100) - 50.0f, static_cast<float>(i / 100) - 50.0f, 40});
        // All renderers share one mesh and one material, so they differ only in position.
        object.AddComponent<engine::MeshFilter>().SetSharedMesh(&mesh);
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&material);
    }
    std::vector<double> cull, frame;
    std::size_t visible = 0;
    for (int round = 0; round < rounds; ++round) {
        // Keeping the size means the result of the cull is used; the number printed is the last
        // round's.
        cull.push_back(Seconds([&] { visible = system.Cull(camera).size(); }));
        frame.push_back(Seconds([&] { system.RenderFrame(); }));
    }
    // Seconds per pass over 10,000 renderers, times 1e9: a pass of 0.0005 s is 50 ns per renderer.
    std::printf("culling %d renderers against one camera (%zu visible): %.1f ns per renderer per frame; "
                "the whole null-back-end frame %.1f ns per renderer\n",
                kRenderers, visible, Median(cull) / kRenderers * 1e9, Median(frame) / kRenderers * 1e9);
}

// The hand-written loop: one buffer of the same 2,000 quads, one draw, one texture, finish.
class HandWritten {
public:
    // Everything that stays the same between frames is set up once here. The api is kept by
    // reference and must outlive this object, and its context must be current.
    explicit HandWritten(const engine::gl::GlApi& api) : api_(api), program_(api, engine::ShaderProgram::Unlit) {
        vao_ = engine::gl::GlObject::Make(api, engine::gl::GlObject::Kind::VertexArray);
        vbo_ = engine::gl::GlObject::Make(api, engine::gl::GlObject::Kind::Buffer);
        ibo_ = engine::gl::GlObject::Make(api, engine::gl::GlObject::Kind::Buffer);
        texture_ = engine::gl::GlObject::Make(api, engine::gl::GlObject::Kind::Texture);
        // 16 x 16 RGBA with every byte 200, the same texels as the engine's tile texture in
        // Drawing.
        std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
        api.BindTexture(GL_TEXTURE_2D, texture_.Name());
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without them
        // the texture would be incomplete.
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api.BindVertexArray(vao_.Name());
        api.BindBuffer(GL_ARRAY_BUFFER, vbo_.Name());
        // The vertex array remembers this binding, so Frame gets the index buffer back just by
        // binding the vertex array.
        api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.Name());
        // 3 + 3 + 2 + 4 is 12 floats, hence the stride of 48 bytes; the attributes start at bytes
        // 0, 12, 24 and 32. Frame must write its vertices in this layout.
        const GLint sizes[] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            api.EnableVertexAttribArray(a);
            api.VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 48, reinterpret_cast<const void*>(offset * 4));
            offset += static_cast<std::size_t>(sizes[a]);
        }
    }

    void Frame(std::span<const Vector3> centres, float half, const engine::Matrix4x4& viewProjection) {
        // The same per-frame work a sprite batch needs: corners on the CPU, one upload, one draw.
        vertices_.clear();
        // clear keeps the capacity, so after the first frame the vectors don't allocate again.
        indices_.clear();
        for (const Vector3& c : centres) {
            // The number of vertices so far, at 12 floats each. For the third quad there are 96
            // floats, so base is 8 and the indices are 8, 9, 10, 10, 11, 8.
            const auto base = static_cast<std::uint32_t>(vertices_.size() / 12);
            // Offsets from the centre, then texture coordinates, going round from bottom left
            // through top left.
            const float corners[4][4] = {{-half, -half, 0, 0}, {-half, half, 0, 1}, {half, half, 1, 1}, {half, -half, 1, 0}};
            for (const auto& k : corners) {
                // Position, three zeros for the second attribute, texture coordinates, then white,
                // so the texture's colour comes through unchanged.
                vertices_.insert(vertices_.end(), {c.x + k[0], c.y + k[1], c.z, 0, 0, 0, k[2], k[3], 1, 1, 1, 1});
            }
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        }
        api_.Viewport(0, 0, 1280, 720);
        api_.ClearColor(0, 0, 0, 1);
        api_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        api_.Enable(GL_BLEND);
        api_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        api_.UseProgram(program_.Name());
        api_.UniformMatrix4fv(program_.viewProjection, 1, GL_FALSE, viewProjection.Data());
        // The corners are already in world space, so the model matrix is the identity.
        api_.UniformMatrix4fv(program_.model, 1, GL_FALSE, engine::Matrix4x4::identity.Data());
        api_.Uniform4f(program_.colour, 1, 1, 1, 1);
        api_.Uniform4f(program_.placement, 0, 0, 1, 1);
        api_.Uniform1f(program_.outline, 0);
        api_.BindTexture(GL_TEXTURE_2D, texture_.Name());
        api_.BindVertexArray(vao_.Name());
        // Unlike the index buffer, the GL_ARRAY_BUFFER binding is not part of the vertex array, so
        // the upload below needs it set here.
        api_.BindBuffer(GL_ARRAY_BUFFER, vbo_.Name());
        // Both buffers are uploaded afresh each frame: 2,000 quads make 8,000 vertices, or 384,000
        // bytes, and 12,000 indices.
        api_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * 4), vertices_.data(), GL_STREAM_DRAW);
        api_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 4), indices_.data(), GL_STREAM_DRAW);
        api_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
        // Waits for the drawing to end, so the time covers the pixels and not just the issuing of
        // commands. The engine's side calls Finish for the same reason.
        api_.Finish();
    }

private:
    const engine::gl::GlApi& api_;
    engine::gl::GlProgram program_;
    engine::gl::GlObject vao_, vbo_, ibo_, texture_;
    std::vector<float> vertices_;
    std::vector<std::uint32_t> indices_;
};

void Drawing(int rounds) {
    engine::Screen::SetSize(1280, 720);
    engine::Player player;
    auto backend = engine::gl::GlRenderBackend::CreateHeadless(1280, 720);
    // Taken before the move, because the render system owns the back-end from then on. The pointer
    // is good only while system lives.
    auto* gl = backend.get();
    engine::RenderSystem system(player, std::move(backend));
    auto& camera = MakeCamera(true);
    std::vector<engine::Color32> pixels(16 * 16, engine::Color32(200, 200, 200, 200));
    auto& texture = engine::AssetStore::Create<engine::Texture>("tile", 16, 16, pixels);
    // 16 pixels at 100 per unit make a sprite 0.16 wide. That is why the anchor is given a half
    // size of 0.08; change one and the other must follow.
    auto& sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100.0f);
    auto& material = engine::AssetStore::Create<engine::Material>("sprites", "Sprites/Default");
    constexpr int kSprites = 2000;
    std::vector<Vector3> centres;
    for (int i = 0; i < kSprites; ++i) {
        // 50 columns by 40 rows, from (-8.5, -4.8) to (8.65, 4.95). The same points go to the
        // anchor through centres, so both draw the same quads.
        const Vector3 at(static_cast<float>(i % 50) * 0.35f - 8.5f, static_cast<float>(i / 50) * 0.25f - 4.8f, 0);
        centres.push_back(at);
        auto& object = engine::SceneObject::Create("sprite");
        object.GetTransform().SetPosition(at);
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(&sprite);
        renderer.SetSharedMaterial(&material);
    }
    // The anchor in a context of its own, in the same process.
    engine::gl::OsMesaContext anchorContext(1280, 720);
    engine::gl::GlApi api;
    std::string missing;
    // Must succeed before HandWritten is built, since its constructor already calls GL through
    // this table. On failure, missing is printed and nothing is timed.
    if (!api.Load(anchorContext.Loader(), missing)) {
        std::printf("drawing: %s missing\n", missing.c_str());
        return;
    }
    HandWritten anchor(api);
    // Computed once, as the camera doesn't move during the rounds.
    const engine::Matrix4x4 viewProjection = camera.ViewProjectionMatrix();
    std::vector<double> engineTimes, anchorTimes;
    // Three times the culling rounds, so the default of 7 gives 21 samples of each side.
    for (int round = 0; round < rounds * 3; ++round) {
        engineTimes.push_back(Seconds([&] {
            system.RenderFrame();
            gl->Finish();
        }));
        // Switched outside the timed call, so the anchor isn't charged for the change of context.
        anchorContext.MakeCurrent();
        anchorTimes.push_back(Seconds([&] { anchor.Frame(centres, 0.08f, viewProjection); }));
    }
    const double engineMs = Median(engineTimes) * 1e3, anchorMs = Median(anchorTimes) * 1e3;
    std::printf("drawing %d textured sprites, one material, 1280x720 headless: %.2f ms per frame in %d draw call(s); "
                "hand-written GL loop %.2f ms; ratio %.2fx (goal at most 1.5x)\n",
                kSprites, engineMs, gl->DrawCalls(), anchorMs, engineMs / anchorMs);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    // At least 3 rounds, so the median has a middle value to pick. An argument that isn't a number
    // reads as 0 and also becomes 3.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
    // Culling's player and render system are gone when it returns, so Drawing starts with its own.
    Culling(rounds);
    Drawing(rounds);
    return 0;
}
