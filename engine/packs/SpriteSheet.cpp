/*
 * Holds the texture and sprites by handle and resolves them at call time, so a sprite that no
 * longer resolves is passed over.
 */
#include "engine/packs/SpriteSheet.hpp"

namespace engine {

SpriteSheet::SpriteSheet(std::string name, const Texture& texture, const std::vector<Sprite*>& sprites)
    : AssetObject(std::move(name)), texture_(&texture) {
    for (auto* sprite : sprites) sprites_.emplace_back(sprite);
}

void SpriteSheet::CollectReferences(std::vector<InstanceId>& into) const {
    // The texture comes first, then the sprites in sheet order, with no test whether they still
    // resolve.
    into.push_back(texture_.Id());
    for (const auto& sprite : sprites_) into.push_back(sprite.Id());
}

std::vector<Sprite*> SpriteSheet::Sprites() const {
    std::vector<Sprite*> live;
    for (const auto& sprite : sprites_) {
        if (auto* s = sprite.Get()) live.push_back(s);
    }
    return live;
}

Sprite* SpriteSheet::Find(std::string_view spriteName) const {
    for (const auto& sprite : sprites_) {
        // The first of equal names wins.
        if (auto* s = sprite.Get(); s && s->Name() == spriteName) return s;
    }
    return nullptr;
}

}  // namespace engine
