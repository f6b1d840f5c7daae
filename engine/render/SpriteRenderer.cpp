/*
 * Turns a sprite into one textured quad and hands it to the renderer's draw list. WorldBounds and
 * AppendDrawItems both go through Quad, which rebuilds the cached mesh on demand, so they need no
 * set order. Without a sprite the mesh is empty and both give nothing.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/render/RenderMath.hpp"

#include <array>

namespace engine {

SpriteRenderer::SpriteRenderer() { quad_.MarkDynamic(); }

// Makes the material whenever the handle resolves to nothing, as on the first call; later calls
// share it.
Material& SpriteRenderer::DefaultMaterial() {
    static Handle<Material> material;
    if (Material* existing = material.Get()) return *existing;
    Material& made = AssetStore::Create<Material>("Sprites-Default", "Sprites/Default");
    AssetStore::KeepAlive(made.GetInstanceId());
    material = &made;
    return made;
}

const Mesh& SpriteRenderer::Quad() const {
    const Sprite* sprite = sprite_.Get();
    const int flips = (flipX ? 1 : 0) | (flipY ? 2 : 0);
    if (!sprite) {
        quad_.Clear();
        // Forgetting the id forces a rebuild when the same sprite is set again.
        builtFor_ = kNoInstance;
        return quad_;
    }
    if (builtFor_ == sprite->GetInstanceId() && builtFlips_ == flips) return quad_;
    const Vector2 size = sprite->Size();
    const Vector2 pivot = sprite->Pivot();
    // Puts the pivot at the local origin: a 2 x 1 sprite with pivot (0.5, 0.5) starts at (-1,
    // -0.5).
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    // Negating positions mirrors the quad about its pivot, not its centre; the texture coordinates
    // stay as they are.
    const float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
    const std::array<Vector3, 4> corners{Vector3(sx * x0, sy * y0, 0.0f), Vector3(sx * x0, sy * (y0 + size.y), 0.0f),
                                         Vector3(sx * (x0 + size.x), sy * (y0 + size.y), 0.0f),
                                         Vector3(sx * (x0 + size.x), sy * y0, 0.0f)};
    const Texture* texture = sprite->GetTexture();
    const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    const Rect& r = sprite->GetRect();
    // Pixels to 0..1: x 64 and width 64 in a 256 wide texture give u from 0.25 to 0.5.
    const std::array<Vector2, 4> uv{Vector2(r.x / tw, r.y / th), Vector2(r.x / tw, (r.y + r.height) / th),
                                    Vector2((r.x + r.width) / tw, (r.y + r.height) / th),
                                    Vector2((r.x + r.width) / tw, r.y / th)};
    const std::array<int, 6> triangles{0, 1, 2, 2, 3, 0};
    quad_.Clear();
    quad_.SetVertices(corners);
    quad_.SetUVs(0, uv);
    quad_.SetTriangles(triangles);
    builtFor_ = sprite->GetInstanceId();
    builtFlips_ = flips;
    return quad_;
}

bool SpriteRenderer::WorldBounds(Bounds& out) const {
    const Mesh& quad = Quad();
    if (quad.VertexCount() == 0) return false;
    out = TransformBounds(quad.GetBounds(), LocalToWorld(GetTransform()));
    return true;
}

void SpriteRenderer::AppendDrawItems(std::vector<DrawItem>& into) const {
    const Mesh& quad = Quad();
    if (quad.VertexCount() == 0) return;
    const Material* material = SharedMaterial();
    DrawItem item;
    // The item points at this renderer's own mesh, so the renderer must outlive it.
    item.mesh = &quad;
    item.model = LocalToWorld(GetTransform());
    item.material = material ? material : &DefaultMaterial();
    item.block = PropertyBlock();
    item.texture = sprite_.Get() ? sprite_.Get()->GetTexture() : nullptr;
    item.tint = color;
    into.push_back(item);
}

void SpriteRenderer::CollectReferences(std::vector<InstanceId>& into) const {
    Renderer::CollectReferences(into);
    into.push_back(sprite_.Id());
}

}  // namespace engine
