#pragma once

#include "engine/assets/AssetTypeRegistry.hpp"

namespace engine::asset_types {

// The asset kinds this module defines. Audio stays here, as encoded bytes, until a module
// decodes it.
inline constexpr AssetType Text{"text"};
inline constexpr AssetType Bytes{"bytes"};
inline constexpr AssetType SpriteSheet{"spritesheet"};
inline constexpr AssetType Audio{"audio"};
inline constexpr AssetType Template{"template"};
inline constexpr AssetType Manifest{"manifest"};

// Registered wherever this header is part of the program.
inline const bool kPackTypesRegistered = AssetTypeRegistry::Register({Text, Bytes, SpriteSheet, Audio, Template, Manifest});

}  // namespace engine::asset_types
