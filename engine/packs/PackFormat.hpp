#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/packs/PackAssetTypes.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The ".kbnd" asset pack container: a zip archive whose entry "index.json" lists its assets.
// docs/content-format.md describes it in full.
inline constexpr std::string_view kPackIndexEntry = "index.json";
inline constexpr std::string_view kPackFormatName = "kbnd";
inline constexpr int kPackFormatVersion = 1;

// The most bytes an entry may hold, by what it holds: generous for real content, and a bound
// for the memory a damaged or hostile pack can make a reader take.
inline constexpr std::size_t kMaxIndexBytes = std::size_t{4} << 20;
std::size_t MaxEntryBytes(AssetType type);

struct PackAssetInfo {
    std::string name;
    AssetType type = asset_types::Text;
    std::string file;     // archive entry with the asset's data
    std::string texture;  // sprite sheets: the entry of the sheet's image
    std::string format;   // audio: "wav", "ogg" or "mp3"
    Vector2 pivot{0.5f, 0.5f};   // textures used as sprites
    float pixelsPerUnit = 100.0f;
    Vector4 border{0.0f, 0.0f, 0.0f, 0.0f};  // nine-slice borders in pixels: left, bottom, right, top
};

struct PackIndex {
    int version = kPackFormatVersion;
    std::string name;    // the pack's file name, e.g. "comm.kbnd"
    std::string folder;  // its folder relative to the data root, e.g. "mainapp"; "" at the root
    std::vector<std::string> dependencies;  // the packs it needs directly (file names, same folder)
    std::vector<PackAssetInfo> assets;

    const PackAssetInfo* Find(std::string_view assetName) const;
};

// Null with `error` set when the text is not an index this build reads: not JSON, another
// format, a newer version, an unknown asset type, a duplicate or empty asset name.
std::optional<PackIndex> ParsePackIndex(std::string_view json, std::string& error);
// The index as JSON text; the same index always gives the same text.
std::string WritePackIndex(const PackIndex& index);

}  // namespace engine
