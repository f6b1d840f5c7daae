#pragma once

#include "engine/core/Object.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The kinds of objects that asset packs and the built-in resource store hand out. The names
// are the ones used in a pack's index (see docs/content-format.md).
enum class AssetType { Text, Bytes, Texture, Sprite, SpriteSheet, Audio, Material, Mesh, Template, Manifest };

std::string_view ToString(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

// An object that is not part of a scene: a texture, a text, a template... Owned by the
// AssetStore; everything else refers to it by id (Handle) and sees it die when it is destroyed.
class AssetObject : public Object {
public:
    explicit AssetObject(std::string name) : Object(std::move(name)) {}
    ~AssetObject() override = default;

    virtual AssetType Type() const = 0;
    // Other asset objects this one keeps using (a sprite its texture); followed by
    // UnloadUnusedAssets so that what an object in use needs stays alive.
    virtual void CollectReferences(std::vector<InstanceId>& into) const { (void)into; }
};

}  // namespace engine
