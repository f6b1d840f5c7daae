#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/packs/PackAssetTypes.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound as its file holds it: the encoded bytes and their format ("wav", "ogg", "mp3").
// Decoding into samples is the audio module's work.
class AudioAsset : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Audio;

    AudioAsset(std::string name, std::string format, std::vector<std::byte> bytes)
        : AssetObject(std::move(name)), format_(std::move(format)), bytes_(std::move(bytes)) {}

    AssetType Type() const override { return asset_types::Audio; }

    const std::string& Format() const { return format_; }
    std::span<const std::byte> Bytes() const { return bytes_; }

private:
    std::string format_;
    std::vector<std::byte> bytes_;
};

}  // namespace engine
