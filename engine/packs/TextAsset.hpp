#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/packs/PackAssetTypes.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text or raw bytes from a pack or the resource store. Scripts are text assets too.
class TextAsset : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Text;

    TextAsset(std::string name, std::vector<std::byte> bytes, AssetType type = asset_types::Text)
        : AssetObject(std::move(name)), bytes_(std::move(bytes)), type_(type) {}

    AssetType Type() const override { return type_; }

    std::string Text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    std::span<const std::byte> Bytes() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
    AssetType type_;
};

}  // namespace engine
