// The asset type names of pack indexes, apart from the store so that readers of pack data
// link without it.
#include "engine/packs/AssetObject.hpp"

namespace engine {

std::string_view ToString(AssetType type) {
    switch (type) {
        case AssetType::Text: return "text";
        case AssetType::Bytes: return "bytes";
        case AssetType::Texture: return "texture";
        case AssetType::Sprite: return "sprite";
        case AssetType::SpriteSheet: return "spritesheet";
        case AssetType::Audio: return "audio";
        case AssetType::Material: return "material";
        case AssetType::Mesh: return "mesh";
        case AssetType::Template: return "template";
        case AssetType::Manifest: return "manifest";
    }
    return "text";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (auto type : {AssetType::Text, AssetType::Bytes, AssetType::Texture, AssetType::Sprite, AssetType::SpriteSheet,
                      AssetType::Audio, AssetType::Material, AssetType::Mesh, AssetType::Template, AssetType::Manifest}) {
        if (ToString(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace engine
