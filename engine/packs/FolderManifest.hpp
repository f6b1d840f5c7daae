#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/packs/PackAssetTypes.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The dependency manifest of one folder of packs: for each pack file of the folder, every pack
// it needs (directly or through others), by file name relative to the same folder, in the
// order they should load (a pack's own dependencies before it).
class FolderManifest : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Manifest;
    // The name of the one asset a folder's manifest pack holds.
    static constexpr std::string_view kAssetName = "AssetBundleManifest";

    using DependencyMap = std::map<std::string, std::vector<std::string>, std::less<>>;

    FolderManifest(std::string name, DependencyMap dependencies)
        : AssetObject(std::move(name)), dependencies_(std::move(dependencies)) {}

    AssetType Type() const override { return asset_types::Manifest; }

    // Empty for a pack the manifest does not know.
    std::vector<std::string> GetAllDependencies(std::string_view packFile) const;
    std::vector<std::string> GetAllAssetBundles() const;
    const DependencyMap& Dependencies() const { return dependencies_; }

    // The JSON form stored in a manifest pack (see docs/content-format.md).
    static std::optional<DependencyMap> Parse(std::string_view json, std::string& error);
    static std::string Write(const DependencyMap& dependencies);

private:
    DependencyMap dependencies_;
};

}  // namespace engine
