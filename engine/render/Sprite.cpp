/*
 * Fills in new sprites and registers them in the asset store.
 */
#include "engine/render/Sprite.hpp"

#include "engine/assets/AssetStore.hpp"

namespace engine {

// A density of zero, below zero or NaN becomes 100, so Size never divides by zero.
Sprite::Sprite(std::string name, const Texture& texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
               std::uint32_t extrude, SpriteMeshType meshType)
    : AssetObject(std::move(name)),
      texture_(&texture),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      extrude_(extrude),
      meshType_(meshType) {}

// The sprite takes its texture's name, so sprites cut from one texture share a name.
Sprite& Sprite::Create(const Texture& texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::uint32_t extrude,
                       SpriteMeshType meshType) {
    return AssetStore::Create<Sprite>(texture.Name(), texture, rect, pivot, pixelsPerUnit, extrude, meshType);
}

}  // namespace engine
