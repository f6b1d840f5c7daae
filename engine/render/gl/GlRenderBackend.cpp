/*
 * Draws camera passes with OpenGL and reads their pixels back. A frame runs BeginFrame, then
 * DrawCamera and Blit, then EndFrame; DrawCamera sends small plain meshes to Batch, which merges
 * neighbours on the CPU until Flush, and the rest to DrawMesh, which draws from cached GPU
 * buffers. Both paths set GL state through LookOf, Apply and ApplyRaster. State owns the context
 * and the GL objects, cached by asset instance id; meshes and textures are uploaded again when
 * their version changes, and DropStale removes entries whose asset is gone. BeginFrame makes the
 * context current for the GL calls of the frame.
 */
#include "engine/render/gl/GlRenderBackend.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialPropertyBlock.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/ShaderKind.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gl/GlContext.hpp"
#include "engine/render/gl/GlObject.hpp"
#include "engine/render/gl/GlProgram.hpp"
#include "engine/render/gl/OsMesaContext.hpp"
#include "engine/render/gl/SdlWindowContext.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

namespace engine::gl {

namespace {

// Also the vertex stride: 12 floats of 4 bytes make 48 bytes. AppendVertices, SetUpLayout and the
// attribute locations in the vertex shader must agree on this order.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
constexpr int kBatchableVertices = 256;

// How one item looks: program, blending, texture and the uniform values.
struct Look {
    ShaderKind kind;
    const Texture* texture = nullptr;
    Color colour;
    Vector4 placement{0.0f, 0.0f, 1.0f, 1.0f};
    float outline = 0.0f;
};

float FloatOf(const DrawItem& item, std::string_view name) {
    if (item.block) {
        if (const float* held = item.block->FindFloat(name)) return *held;
    }
    return item.material->HasProperty(name) ? item.material->GetFloat(name) : 0.0f;
}

// Texture precedence rises from the material's main texture over the item's own to the block's
// _MainTex. The item's tint is left out here: DrawMesh multiplies it in afterwards, while a batch
// carries it in its vertex colours.
Look LookOf(const DrawItem& item) {
    const Material& material = *item.material;
    Look look;
    look.kind = ShaderKind::Of(material.Shader());
    look.texture = item.texture ? item.texture : material.MainTexture();
    look.colour = material.MainColor();
    if (item.block) {
        if (item.block->HasTexture("_MainTex")) look.texture = item.block->FindTexture("_MainTex");
        if (const Color* colour = item.block->FindColor("_Color")) look.colour = *colour;
    }
    const Vector2 offset = material.GetTextureOffset(), scale = material.GetTextureScale();
    look.placement = Vector4(offset.x, offset.y, scale.x, scale.y);
    if (look.kind.program == ShaderProgram::Outline) {
        look.outline = FloatOf(item, "_Thickness");
        // _Outline is the fallback name, so a _Thickness of exactly 0 also falls through to it.
        if (look.outline == 0.0f) look.outline = FloatOf(item, "_Outline");
    }
    return look;
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Items that may share one draw must also share the clipping and stencil state.
bool SameRaster(const DrawItem& a, const DrawItem& b) {
    return a.scissor == b.scissor && (!a.scissor || a.scissorRect == b.scissorRect) && a.stencilRef == b.stencilRef &&
           a.stencilOp == b.stencilOp && a.colourWrite == b.colourWrite;
}

// Interleaved vertices of a mesh, transformed by `model` when given (batches), tinted.
void AppendVertices(const Mesh& mesh, const Matrix4x4* model, const Color& tint, std::vector<float>& out) {
    const auto positions = mesh.Vertices();
    const auto normals = mesh.Normals();
    const auto uv = mesh.UV(0);
    const auto colours = mesh.Colors();
    out.reserve(out.size() + positions.size() * kFloatsPerVertex);
    // A missing attribute gets a neutral value: a zero normal, which the lit shader leaves
    // unshaded, zero texture coordinates, and white. An attribute that is present must have one
    // entry per position, since it is read at the same index.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vector3 p = positions[i];
        Vector3 n = normals.empty() ? Vector3() : normals[i];
        if (model) {
            p = model->MultiplyPoint3x4(p);
            if (!normals.empty()) n = model->MultiplyVector(n).Normalized();
        }
        const Vector2 t = uv.empty() ? Vector2() : uv[i];
        const Color c = Times(colours.empty() ? Color(1, 1, 1, 1) : colours[i], tint);
        const float vertex[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        out.insert(out.end(), std::begin(vertex), std::end(vertex));
    }
}

struct MeshBuffers {
    GlObject vao, vbo, ibo;
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<int> subMeshStart;  // first index of each submesh in the uploaded list
};

struct TextureEntry {
    GlObject texture;
    std::uint64_t version = ~std::uint64_t{0};
};

struct Target {
    GlObject framebuffer, colour, depth;
    int width = 0, height = 0;
};

}  // namespace

struct GlRenderBackend::State {
    // First member: the context outlives every object below.
    std::unique_ptr<GlContext> context;
    // GlObject keeps a pointer to this table, so it is declared before the objects: members are
    // destroyed in reverse order, and the deletes still find it. For the same reason a State must
    // stay at one address.
    GlApi api;
    std::array<std::unique_ptr<GlProgram>, 3> programs;
    GlObject white;
    std::unordered_map<InstanceId, MeshBuffers> meshes;
    std::unordered_map<InstanceId, TextureEntry> textures;
    std::unordered_map<InstanceId, Target> targets;
    MeshBuffers batch;
    std::vector<float> batchVertices;
    std::vector<std::uint32_t> batchIndices;
    const Material* batchMaterial = nullptr;
    const Texture* batchTexture = nullptr;
    DrawItem batchItem;
    Matrix4x4 viewProjection;
    Rect viewport;
    int drawCalls = 0;
    int lastDrawCalls = 0;

    explicit State(std::unique_ptr<GlContext> made);
    ~State();

    void SetUpLayout(MeshBuffers& buffers) const;
    GLuint TextureName(const Texture* texture);
    Target& TargetOf(RenderTexture& target);
    void ReadTarget(RenderTexture& target);
    void Apply(const Look& look, const Matrix4x4& model);
    void ApplyRaster(const DrawItem& item);
    void ResetRaster();
    void DrawMesh(const DrawItem& item);
    void Batch(const DrawItem& item);
    void Flush();
    void DropStale();
};

GlRenderBackend::State::State(std::unique_ptr<GlContext> made) : context(std::move(made)) {
    context->MakeCurrent();
    std::string missing;
    if (!api.Load(context->Loader(), missing)) throw std::runtime_error("OpenGL entry point " + missing + " is missing");
    for (auto which : {ShaderProgram::Unlit, ShaderProgram::Lit, ShaderProgram::Outline}) {
        programs[static_cast<std::size_t>(which)] = std::make_unique<GlProgram>(api, which);
    }
    // One white pixel stands in for a missing texture: sampling it gives 1 in every channel, so
    // the product in the shader keeps the other colours unchanged.
    white = GlObject::Make(api, GlObject::Kind::Texture);
    const std::uint8_t pixel[] = {255, 255, 255, 255};
    api.BindTexture(GL_TEXTURE_2D, white.Name());
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    batch.vao = GlObject::Make(api, GlObject::Kind::VertexArray);
    batch.vbo = GlObject::Make(api, GlObject::Kind::Buffer);
    batch.ibo = GlObject::Make(api, GlObject::Kind::Buffer);
    SetUpLayout(batch);
}

GlRenderBackend::State::~State() {
    // Render textures keep their last pixels but can no longer ask us for newer ones.
    for (const auto& [id, target] : targets) {
        if (auto* texture = dynamic_cast<RenderTexture*>(ObjectRegistry::Find(id))) texture->SetReadBack({});
    }
    // The members are destroyed after this body, and their GL deletes need this context current.
    context->MakeCurrent();
}

// The vertex array records the attribute pointers and the index buffer binding, so it is bound
// first and a later draw needs only the vertex array. With sizes 3, 3, 2 and 4 the attributes
// start at bytes 0, 12, 24 and 32.
void GlRenderBackend::State::SetUpLayout(MeshBuffers& buffers) const {
    api.BindVertexArray(buffers.vao.Name());
    api.BindBuffer(GL_ARRAY_BUFFER, buffers.vbo.Name());
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ibo.Name());
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const GLint sizes[] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        api.EnableVertexAttribArray(attribute);
        api.VertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[attribute]);
    }
}

// A null texture gives the white pixel. Otherwise the texture is bound to the active unit as a
// side effect, so a caller must choose the unit first; Apply does so and then binds the returned
// name.
GLuint GlRenderBackend::State::TextureName(const Texture* texture) {
    if (!texture) return white.Name();
    TextureEntry& entry = textures[texture->GetInstanceId()];
    if (!entry.texture) entry.texture = GlObject::Make(api, GlObject::Kind::Texture);
    api.BindTexture(GL_TEXTURE_2D, entry.texture.Name());
    if (entry.version != texture->Version()) {
        // Uploaded once, and again only after a change.
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       texture->PixelsForDrawing().data());
        const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const GLint wrap = texture->wrapMode == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                           : texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT
                                                                          : GL_MIRRORED_REPEAT;
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        entry.version = texture->Version();
    }
    return entry.texture.Name();
}

// Reuses the cached framebuffer while the size matches; otherwise assigning an empty Target
// deletes the old objects and new ones are made. A new framebuffer is left bound, so callers bind
// what they need afterwards.
Target& GlRenderBackend::State::TargetOf(RenderTexture& texture) {
    Target& target = targets[texture.GetInstanceId()];
    if (target.framebuffer && target.width == texture.Width() && target.height == texture.Height()) return target;
    target = Target{};
    target.width = texture.Width();
    target.height = texture.Height();
    target.framebuffer = GlObject::Make(api, GlObject::Kind::Framebuffer);
    target.colour = GlObject::Make(api, GlObject::Kind::Texture);
    target.depth = GlObject::Make(api, GlObject::Kind::Renderbuffer);  // depth and stencil
    api.BindTexture(GL_TEXTURE_2D, target.colour.Name());
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.BindRenderbuffer(GL_RENDERBUFFER, target.depth.Name());
    api.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.width, target.height);
    api.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.Name());
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour.Name(), 0);
    api.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth.Name());
    if (api.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL back-end: the render texture " + texture.Name() + " cannot be drawn into");
    }
    // Lets the texture fetch its pixels from the GPU on demand. The callback holds this State,
    // which is why the destructor takes it back.
    texture.SetReadBack([this](RenderTexture& which) { ReadTarget(which); });
    return target;
}

// Copies the target's colour into the texture's pixel store, which must have room for width *
// height RGBA values of four bytes. Rows come bottom first, as GL orders them, and framebuffer 0
// is left bound. A texture that has no target keeps its pixels.
void GlRenderBackend::State::ReadTarget(RenderTexture& texture) {
    auto it = targets.find(texture.GetInstanceId());
    if (it == targets.end()) return;
    context->MakeCurrent();
    api.BindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer.Name());
    api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    api.ReadPixels(0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE, texture.MutablePixels().data());
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::State::Apply(const Look& look, const Matrix4x4& model) {
    const GlProgram& program = *programs[static_cast<std::size_t>(look.kind.program)];
    api.UseProgram(program.Name());
    api.UniformMatrix4fv(program.viewProjection, 1, GL_FALSE, viewProjection.Data());
    api.UniformMatrix4fv(program.model, 1, GL_FALSE, model.Data());
    api.Uniform4f(program.colour, look.colour.r, look.colour.g, look.colour.b, look.colour.a);
    api.Uniform4f(program.placement, look.placement.x, look.placement.y, look.placement.z, look.placement.w);
    api.Uniform1f(program.outline, look.outline);
    api.Uniform3f(program.lightDirection, 0.28f, -0.87f, 0.4f);
    api.ActiveTexture(GL_TEXTURE0);
    api.BindTexture(GL_TEXTURE_2D, TextureName(look.texture));
    api.Uniform1i(program.texture, 0);
    // GL state persists between draws, so each case sets both the blend switch and the depth mask.
    // Blended draws still test depth but do not write it, so they do not hide what is drawn behind
    // them later.
    switch (look.kind.blend) {
        case BlendMode::Opaque:
            api.Disable(GL_BLEND);
            api.DepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            api.Enable(GL_BLEND);
            api.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            api.DepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            api.Enable(GL_BLEND);
            api.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            api.DepthMask(GL_FALSE);
            break;
    }
    if (look.kind.program == ShaderProgram::Outline) {
        // A shell: only its inside shows around the object.
        api.Enable(GL_CULL_FACE);
        // With clockwise counted as front, culling the front drops triangles that appear clockwise
        // and keeps the counter-clockwise ones. The winding needs no reset, because the other
        // programs draw with culling off.
        api.FrontFace(GL_CW);
        api.CullFace(GL_FRONT);
    } else {
        api.Disable(GL_CULL_FACE);
    }
}

void GlRenderBackend::State::ApplyRaster(const DrawItem& item) {
    Rect clip = viewport;
    // Clips to the overlap of viewport and item rectangle. A viewport from 0 to 100 and a
    // rectangle from 80 to 130 leave x0 = 80 and width 20; without an overlap the width is held at
    // 0, because glScissor rejects a negative size.
    if (item.scissor) {
        const float x0 = std::max(viewport.x, item.scissorRect.XMin()), y0 = std::max(viewport.y, item.scissorRect.YMin());
        const float x1 = std::min(viewport.XMax(), item.scissorRect.XMax());
        const float y1 = std::min(viewport.YMax(), item.scissorRect.YMax());
        clip = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    api.Scissor(static_cast<GLint>(std::lround(clip.x)), static_cast<GLint>(std::lround(clip.y)),
                static_cast<GLsizei>(std::lround(clip.width)), static_cast<GLsizei>(std::lround(clip.height)));
    if (item.stencilRef == 0 && item.stencilOp == StencilOp::Keep) {
        api.Disable(GL_STENCIL_TEST);
    } else {
        api.Enable(GL_STENCIL_TEST);
        api.StencilMask(0xFF);
        // The item draws only where the stencil equals its reference, and only pixels that also
        // pass the depth test change it. So an item with reference 0 and Increment marks its area
        // with 1, items with reference 1 then stay inside that area, and one with reference 1 and
        // Decrement returns it to 0.
        api.StencilFunc(GL_EQUAL, item.stencilRef, 0xFF);
        const GLenum pass = item.stencilOp == StencilOp::Increment   ? GL_INCR
                            : item.stencilOp == StencilOp::Decrement ? GL_DECR
                                                                     : GL_KEEP;
        api.StencilOp(GL_KEEP, GL_KEEP, pass);
    }
    const GLboolean write = item.colourWrite ? GL_TRUE : GL_FALSE;
    api.ColorMask(write, write, write, write);
}

// glClear obeys the colour mask, so DrawCamera calls this before clearing, and again after its
// last draw so that a masked item does not affect later work.
void GlRenderBackend::State::ResetRaster() {
    api.Disable(GL_STENCIL_TEST);
    api.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderBackend::State::DrawMesh(const DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    MeshBuffers& buffers = meshes[mesh.GetInstanceId()];
    if (!buffers.vao) {
        buffers.vao = GlObject::Make(api, GlObject::Kind::VertexArray);
        buffers.vbo = GlObject::Make(api, GlObject::Kind::Buffer);
        buffers.ibo = GlObject::Make(api, GlObject::Kind::Buffer);
        SetUpLayout(buffers);
    }
    // The index upload below goes to the index buffer recorded in this vertex array, so the array
    // must be bound first.
    api.BindVertexArray(buffers.vao.Name());
    if (buffers.version != mesh.Version()) {
        std::vector<float> vertices;
        AppendVertices(mesh, nullptr, Color(1, 1, 1, 1), vertices);
        std::vector<std::uint32_t> indices;
        buffers.subMeshStart.clear();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            // Submeshes are joined into one index list; lengths of 6 and 3 give starts 0 and 6.
            buffers.subMeshStart.push_back(static_cast<int>(indices.size()));
            for (int index : mesh.GetTriangles(s)) indices.push_back(static_cast<std::uint32_t>(index));
        }
        api.BindBuffer(GL_ARRAY_BUFFER, buffers.vbo.Name());
        api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                       mesh.IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
        buffers.version = mesh.Version();
    }
    if (item.subMesh < 0 || static_cast<std::size_t>(item.subMesh) >= buffers.subMeshStart.size()) return;
    Look look = LookOf(item);
    look.colour = Times(look.colour, item.tint);
    Apply(look, item.model);
    ApplyRaster(item);
    const auto count = static_cast<GLsizei>(mesh.GetSubMesh(item.subMesh).indexCount);
    const auto start = static_cast<std::size_t>(buffers.subMeshStart[static_cast<std::size_t>(item.subMesh)]);
    // With an index buffer bound the pointer is a byte offset: a start of 6 becomes 24.
    api.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(start * sizeof(std::uint32_t)));
    ++drawCalls;
}

// Collects items that differ only in mesh, transform and tint. Vertices go in already transformed
// and tinted, so one draw can hold them all; a change of material, texture or raster state draws
// the waiting batch first.
void GlRenderBackend::State::Batch(const DrawItem& item) {
    const Texture* texture = item.texture ? item.texture : item.material->MainTexture();
    if (!batchVertices.empty() && (item.material != batchMaterial || texture != batchTexture || !SameRaster(item, batchItem))) {
        Flush();
    }
    if (batchVertices.empty()) {
        batchMaterial = item.material;
        batchTexture = texture;
        batchItem = item;
    }
    // Indices of the new mesh are shifted past the vertices already waiting. With 288 floats there
    // are 24 vertices, so index 2 of a submesh with base vertex 4 becomes 24 + 4 + 2 = 30.
    const auto base = static_cast<std::uint32_t>(batchVertices.size() / kFloatsPerVertex);
    AppendVertices(*item.mesh, &item.model, item.tint, batchVertices);
    const SubMeshDescriptor& range = item.mesh->GetSubMesh(item.subMesh);
    const auto indices = item.mesh->Indices().subspan(static_cast<std::size_t>(range.indexStart),
                                                      static_cast<std::size_t>(range.indexCount));
    const auto offset = base + static_cast<std::uint32_t>(range.baseVertex);
    for (std::uint32_t index : indices) batchIndices.push_back(offset + index);
}

void GlRenderBackend::State::Flush() {
    if (batchVertices.empty()) return;
    api.BindVertexArray(batch.vao.Name());
    api.BindBuffer(GL_ARRAY_BUFFER, batch.vbo.Name());
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices.size() * sizeof(float)), batchVertices.data(),
                   GL_STREAM_DRAW);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchIndices.size() * sizeof(std::uint32_t)),
                   batchIndices.data(), GL_STREAM_DRAW);
    DrawItem first = batchItem;
    first.tint = Color(1, 1, 1, 1);
    // The vertices are in world space already, so the model matrix is the identity; the item's own
    // matrix would transform them twice. The first item speaks for the whole batch, since Batch
    // admits only items with the same material, texture and raster state.
    Apply(LookOf(first), Matrix4x4::identity);
    ApplyRaster(first);
    api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    batchVertices.clear();
    batchIndices.clear();
}

void GlRenderBackend::State::DropStale() {
    // Assets that are gone take their GL objects with them at the end of the frame.
    std::erase_if(meshes, [](const auto& entry) { return ObjectRegistry::Find(entry.first) == nullptr; });
    std::erase_if(textures, [](const auto& entry) { return ObjectRegistry::Find(entry.first) == nullptr; });
    std::erase_if(targets, [](const auto& entry) { return ObjectRegistry::Find(entry.first) == nullptr; });
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::CreateHeadless(int width, int height) {
    return std::make_unique<GlRenderBackend>(std::make_unique<OsMesaContext>(width, height));
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::CreateWindow(int width, int height, const std::string& title) {
    return std::make_unique<GlRenderBackend>(std::make_unique<SdlWindowContext>(width, height, title));
}

GlRenderBackend::GlRenderBackend(std::unique_ptr<GlContext> context) : state_(std::make_unique<State>(std::move(context))) {
    Log::Info(std::string("GL back-end: ") + reinterpret_cast<const char*>(state_->api.GetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(state_->api.GetString(GL_VERSION)));
}

GlRenderBackend::~GlRenderBackend() = default;

void GlRenderBackend::BeginFrame(int, int) {
    running_ = state_->context->PollEvents();
    state_->context->MakeCurrent();
    // A window's size is the screen's; a resized window resizes the screen.
    Screen::SetSize(state_->context->Width(), state_->context->Height());
    state_->drawCalls = 0;
}

void GlRenderBackend::DrawCamera(const CameraPass& pass, std::span<const DrawItem> items) {
    State& s = *state_;
    const GlApi& api = s.api;
    if (pass.target) {
        api.BindFramebuffer(GL_FRAMEBUFFER, s.TargetOf(*pass.target).framebuffer.Name());
        pass.target->Touch();
    } else {
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const auto x = static_cast<GLint>(pass.viewport.x), y = static_cast<GLint>(pass.viewport.y);
    const auto w = static_cast<GLsizei>(pass.viewport.width), h = static_cast<GLsizei>(pass.viewport.height);
    api.Viewport(x, y, w, h);
    // glViewport does not limit glClear but the scissor does; this keeps the clear inside the
    // camera's viewport.
    api.Enable(GL_SCISSOR_TEST);
    api.Scissor(x, y, w, h);
    // glClear leaves depth alone while the depth mask is off, and a blended draw of an earlier
    // pass may have left it off.
    api.DepthMask(GL_TRUE);
    s.ResetRaster();
    api.StencilMask(0xFF);
    api.ClearStencil(0);
    api.ClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
    const GLbitfield clear = (pass.clearColour ? GL_COLOR_BUFFER_BIT : 0u) |
                             (pass.clearDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0u);
    if (clear) api.Clear(clear);
    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LEQUAL);
    s.viewProjection = pass.projection * pass.view;
    s.viewport = pass.viewport;
    const Material* lastMaterial = nullptr;
    bool outline = false;
    for (const DrawItem& item : items) {
        if (item.material != lastMaterial) {
            lastMaterial = item.material;
            outline = ShaderKind::Of(item.material->Shader()).program == ShaderProgram::Outline;
        }
        // A property block changes the look of one item, so it cannot share a draw. Outlines are
        // excluded because the shader offsets vertices along the normal before the model matrix:
        // thickness 0.1 at scale 2 is 0.2 in the world, but vertices transformed beforehand would
        // get 0.1.
        const bool batchable = item.block == nullptr && item.mesh->VertexCount() <= kBatchableVertices && !outline;
        if (batchable) {
            s.Batch(item);
        } else {
            // Waiting items come earlier in the list and must be drawn first, or blending and
            // stencil marks would come out in the wrong order.
            s.Flush();
            s.DrawMesh(item);
        }
    }
    s.Flush();
    s.ResetRaster();
    // The scissor would otherwise also cut a following Blit.
    api.Disable(GL_SCISSOR_TEST);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderBackend::Blit(RenderTexture& source, RenderTexture* destination) {
    State& s = *state_;
    // Both targets first: making one binds its framebuffer.
    const Target& from = s.TargetOf(source);
    const GLuint to = destination ? s.TargetOf(*destination).framebuffer.Name() : 0;
    const int width = destination ? destination->Width() : Screen::Width();
    const int height = destination ? destination->Height() : Screen::Height();
    s.api.BindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer.Name());
    s.api.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Copies colour only and stretches it to the whole destination, so the sizes may differ. A
    // null destination is framebuffer 0 at screen size.
    s.api.BlitFramebuffer(0, 0, from.width, from.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    s.api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (destination) destination->Touch();
}

void GlRenderBackend::EndFrame() {
    ++frame_;
    // frame_ was just raised, so counting starts at 1: with 60 the frames 60, 120 and so on are
    // saved, the first as frame_000060.png.
    if (screenshotEvery_ > 0 && frame_ % static_cast<std::uint64_t>(screenshotEvery_) == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame_));
        SaveScreenshot((std::filesystem::path(screenshotFolder_) / name).string());
    }
    // Read before Present, since a swap leaves the back buffer's contents undefined.
    if (keepLastFrame_) lastFrame_ = ReadScreen(lastWidth_, lastHeight_);
    state_->context->Present();
    state_->lastDrawCalls = state_->drawCalls;
    state_->DropStale();
}

// Returns the default framebuffer, bottom row first, and sets width and height to its size. The
// pixels are written straight into Color32, which therefore must be four bytes in red, green,
// blue, alpha order. The context is left current with framebuffer 0 bound.
std::vector<Color32> GlRenderBackend::ReadScreen(int& width, int& height) const {
    State& s = *state_;
    width = s.context->Width();
    height = s.context->Height();
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    s.context->MakeCurrent();
    s.api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    s.api.PixelStorei(GL_PACK_ALIGNMENT, 1);
    s.api.Finish();
    s.api.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool GlRenderBackend::SaveScreenshot(const std::string& path) const {
    int width = lastWidth_, height = lastHeight_;
    auto pixels = keepLastFrame_ && !lastFrame_.empty() ? lastFrame_ : ReadScreen(width, height);
    Texture image("screenshot", width, height, std::move(pixels));
    const auto png = image.EncodeToPNG();
    std::error_code ignored;
    const auto folder = std::filesystem::path(path).parent_path();
    // An error here is ignored because a folder that is still missing makes the open fail, which
    // is reported below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes the stream, so a write that fails late still shows in the check below.
    out.close();
    if (png.empty() || !out) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

// Takes effect in EndFrame; a count of 0 or less stops the series.
void GlRenderBackend::SetScreenshotEvery(int frames, std::string folder) {
    screenshotEvery_ = frames;
    screenshotFolder_ = std::move(folder);
}

void GlRenderBackend::Finish() const { state_->api.Finish(); }

// Counts the last frame that reached EndFrame, so the value holds still while a new frame is being
// drawn.
int GlRenderBackend::DrawCalls() const { return state_->lastDrawCalls; }

}  // namespace engine::gl
