/*
 * Declares an asset that ties one texture to the sprites cut from it, referring to them through
 * handles that are resolved again at each call.
 */
#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/packs/PackAssetTypes.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An image cut into named sprites.
class SpriteSheet : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::SpriteSheet;

    SpriteSheet(std::string name, const Texture& texture, const std::vector<Sprite*>& sprites);

    AssetType Type() const override { return asset_types::SpriteSheet; }
    void CollectReferences(std::vector<InstanceId>& into) const override;

    // Null once the handle no longer resolves, so callers test it.
    Texture* GetTexture() const { return texture_.Get(); }
    // The live sprites, in sheet order.
    std::vector<Sprite*> Sprites() const;
    // Compares whole names; null when no live sprite matches.
    Sprite* Find(std::string_view spriteName) const;

private:
    Handle<Texture> texture_;
    std::vector<Handle<Sprite>> sprites_;
};

}  // namespace engine
