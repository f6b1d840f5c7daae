#pragma once

#include "engine/assets/AssetTypeRegistry.hpp"

namespace engine::asset_types {

// The asset kinds this module defines.
inline constexpr AssetType Texture{"texture"};
inline constexpr AssetType Sprite{"sprite"};
inline constexpr AssetType Material{"material"};
inline constexpr AssetType Mesh{"mesh"};
inline constexpr AssetType RenderTexture{"rendertexture"};

// Registered wherever this header is part of the program.
inline const bool kRenderTypesRegistered = AssetTypeRegistry::Register({Texture, Sprite, Material, Mesh, RenderTexture});

}  // namespace engine::asset_types
