#pragma once

#include "engine/assets/AssetTypeRegistry.hpp"

namespace engine::asset_types {

// Decoded sounds. A pack's "audio" entries hold the encoded bytes; AudioClip::FromAsset decodes them.
inline constexpr AssetType AudioClip{"audioclip"};

inline const bool kAudioTypesRegistered = AssetTypeRegistry::Register({AudioClip});

}  // namespace engine::asset_types
