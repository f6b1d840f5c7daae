#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/RenderAssetTypes.hpp"
#include "engine/render/Texture.hpp"

#include <cstdint>
#include <string>

namespace engine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

// A rectangle of a texture with a pivot, drawn at a given pixel density. The rectangle is in
// pixels with the origin at the texture's bottom-left corner; the pivot is relative to the
// rectangle (0.5, 0.5 is its centre).
class Sprite : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Sprite;

    Sprite(std::string name, const Texture& texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
           std::uint32_t extrude = 0, SpriteMeshType meshType = SpriteMeshType::FullRect);

    // A new sprite in the asset store.
    static Sprite& Create(const Texture& texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          std::uint32_t extrude = 0, SpriteMeshType meshType = SpriteMeshType::FullRect);

    AssetType Type() const override { return asset_types::Sprite; }
    void CollectReferences(std::vector<InstanceId>& into) const override { into.push_back(texture_.Id()); }

    Texture* GetTexture() const { return texture_.Get(); }
    const Rect& GetRect() const { return rect_; }
    const Vector2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    std::uint32_t Extrude() const { return extrude_; }
    SpriteMeshType MeshType() const { return meshType_; }
    // Nine-slice borders in pixels: left, bottom, right, top (zero: not sliced).
    const Vector4& Border() const { return border_; }
    void SetBorder(const Vector4& border) { border_ = border; }
    // Size in world units.
    Vector2 Size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    Handle<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    std::uint32_t extrude_;
    SpriteMeshType meshType_;
    Vector4 border_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
