/*
 * Reads and writes the JSON index that lists a pack's assets, and sets how large each kind of
 * entry may be. ParsePackIndex checks the format name and version first, then the pack's own
 * members, then each asset, and stops at the first problem with a message in `error`. Whatever it
 * returns has unique, non-empty asset names, which PackIndex::Find relies on. WritePackIndex
 * produces the same layout, leaving out optional members that hold nothing.
 */
#include "engine/packs/PackFormat.hpp"

#include "engine/render/RenderAssetTypes.hpp"
#include "engine/text/Font.hpp"
#include "engine/packs/PackJson.hpp"

#include <nlohmann/json.hpp>

#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;

// False means the caller must give up, and `error` is then set. An absent optional key counts as
// success and leaves `out` as it was: no "folder" keeps the folder empty, while "folder": 5 or
// null fails.
bool ReadString(const Json& object, const char* key, std::string& out, bool required, std::string& error,
                const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (required) error = where + " has no \"" + key + "\"";
        return !required;
    }
    if (!it->is_string()) {
        error = where + ": \"" + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

// The limit in bytes that AssetPack passes to the archive when reading an entry, so an oversized
// one is refused instead of filling memory. Audio gets the most, 128 MiB or 134,217,728 bytes.
std::size_t MaxEntryBytes(AssetType type) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    switch (type) {
        case asset_types::Audio: return 128 * kMiB;
        case asset_types::Text:
        case asset_types::Bytes:
        case asset_types::Texture:
        case asset_types::Sprite: return 64 * kMiB;
        case asset_types::Mesh:
        case asset_types::Font: return 32 * kMiB;
        case asset_types::Template:
        case asset_types::Material: return 16 * kMiB;
        case asset_types::SpriteSheet:
        case asset_types::Manifest: return 4 * kMiB;
    }
    // Asset types registered by other modules and not listed above get the smallest limit.
    return 4 * kMiB;
}

// A linear, case-sensitive search. The pointer leads into `assets` and holds until that vector
// changes.
const PackAssetInfo* PackIndex::Find(std::string_view assetName) const {
    for (const auto& asset : assets) {
        if (asset.name == assetName) return &asset;
    }
    return nullptr;
}

std::optional<PackIndex> ParsePackIndex(std::string_view json, std::string& error) {
    Json document;
    std::string problem;
    if (!ParsePackJson(json, document, problem) || !document.is_object()) {
        // `problem` is empty when the text is valid JSON of another kind, such as an array; the
        // message then ends without a detail.
        error = "the index is not a JSON object" + (problem.empty() ? std::string() : ": " + problem);
        return std::nullopt;
    }
    if (JsonStringMember(document, "format") != kPackFormatName) {
        error = "the index's \"format\" is not \"" + std::string(kPackFormatName) + "\"";
        return std::nullopt;
    }
    const auto version = document.find("version");
    // A version written as 1.0 is a floating-point number in JSON terms and is refused here.
    if (version == document.end() || !version->is_number_integer()) {
        error = "the index has no \"version\"";
        return std::nullopt;
    }
    const auto number = JsonInt64(*version);
    // The upper bound also makes the narrowing to int below lossless. The message quotes the
    // number as written, so it can show one that did not convert.
    if (!number || *number < 1 || *number > kPackFormatVersion) {
        error = "pack format version " + version->dump() + " is not one this build reads (1 to " +
                std::to_string(kPackFormatVersion) + ")";
        return std::nullopt;
    }
    PackIndex index;
    index.version = static_cast<int>(*number);
    if (!ReadString(document, "name", index.name, true, error, "the index") ||
        !ReadString(document, "folder", index.folder, false, error, "the index")) {
        return std::nullopt;
    }
    // Optional. Names are kept in the order written, repeats included, and nothing here checks
    // that those packs are loaded.
    if (const auto deps = document.find("dependencies"); deps != document.end()) {
        if (!deps->is_array()) {
            error = "the index's \"dependencies\" is not an array";
            return std::nullopt;
        }
        for (const auto& dep : *deps) {
            if (!dep.is_string()) {
                error = "a dependency in the index is not a string";
                return std::nullopt;
            }
            index.dependencies.push_back(dep.get<std::string>());
        }
    }
    const auto assets = document.find("assets");
    if (assets == document.end() || !assets->is_array()) {
        error = "the index has no \"assets\" array";
        return std::nullopt;
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const Json& entry = (*assets)[i];
        // Counts from 0, so the third asset is "asset 2 of the index". Messages switch to the
        // asset's name once that has been read.
        const std::string where = "asset " + std::to_string(i) + " of the index";
        if (!entry.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        PackAssetInfo info;
        std::string type;
        if (!ReadString(entry, "name", info.name, true, error, where) ||
            !ReadString(entry, "type", type, true, error, where) ||
            !ReadString(entry, "file", info.file, true, error, where) ||
            !ReadString(entry, "texture", info.texture, false, error, where) ||
            !ReadString(entry, "format", info.format, false, error, where)) {
            return std::nullopt;
        }
        const std::string named = "asset \"" + info.name + "\"";
        // ReadString accepts empty strings, so they are caught here. An empty file name would also
        // slip past the archive check in LoadFromMemory, which skips empty entries.
        if (info.name.empty() || info.file.empty()) {
            error = where + " has an empty name or file";
            return std::nullopt;
        }
        auto parsed = ParseAssetType(type);
        // Sprite is a known type but no entry of its own: sprites are made from texture and sheet
        // entries.
        if (!parsed || *parsed == asset_types::Sprite) {
            error = named + " has the unknown type \"" + type + "\"";
            return std::nullopt;
        }
        info.type = *parsed;
        if (info.type == asset_types::SpriteSheet && info.texture.empty()) {
            error = named + " is a sprite sheet without a \"texture\" entry";
            return std::nullopt;
        }
        if (const auto pivot = entry.find("pivot"); pivot != entry.end()) {
            // The size is tested before the elements are read, so [0.5] or a plain number ends in
            // the error below. Without a "pivot" the default of PackAssetInfo stays.
            const auto x = pivot->is_array() && pivot->size() == 2 ? JsonFloat((*pivot)[0]) : std::nullopt;
            const auto y = pivot->is_array() && pivot->size() == 2 ? JsonFloat((*pivot)[1]) : std::nullopt;
            if (!x || !y) {
                error = named + ": \"pivot\" is not two numbers in the range of a float";
                return std::nullopt;
            }
            info.pivot = Vector2(*x, *y);
        }
        if (const auto ppu = entry.find("pixelsPerUnit"); ppu != entry.end()) {
            const auto value = JsonFloat(*ppu);
            // Zero is refused along with negative values, since the number serves as a divisor
            // from pixels to units.
            if (!value || *value <= 0.0f) {
                error = named + ": \"pixelsPerUnit\" is not a positive number in the range of a float";
                return std::nullopt;
            }
            info.pixelsPerUnit = *value;
        }
        if (const auto border = entry.find("border"); border != entry.end()) {
            const auto parsed = JsonBorder(*border);
            if (!parsed) {
                error = named + ": \"border\" is not four numbers of at least 0 in the range of a float";
                return std::nullopt;
            }
            info.border = *parsed;
        }
        // insert reports false for a name already in the set. Without this check Find would return
        // the first of the two and the second could not be reached.
        if (!names.insert(info.name).second) {
            error = "the index names the asset \"" + info.name + "\" twice";
            return std::nullopt;
        }
        index.assets.push_back(std::move(info));
    }
    return index;
}

// Uses ordered_json because plain json sorts keys by name; this way members appear in the order
// they are set here, and equal indexes give equal text.
std::string WritePackIndex(const PackIndex& index) {
    nlohmann::ordered_json document;
    document["format"] = kPackFormatName;
    document["version"] = index.version;
    document["name"] = index.name;
    document["folder"] = index.folder;
    document["dependencies"] = index.dependencies;
    auto assets = nlohmann::ordered_json::array();
    for (const auto& asset : index.assets) {
        nlohmann::ordered_json entry;
        entry["name"] = asset.name;
        entry["type"] = ToString(asset.type);
        entry["file"] = asset.file;
        if (!asset.texture.empty()) entry["texture"] = asset.texture;
        if (!asset.format.empty()) entry["format"] = asset.format;
        // Written for textures alone, whose single sprite uses these values; the sprites of a
        // sheet get fixed ones in AssetPack.
        if (asset.type == asset_types::Texture) {
            entry["pivot"] = {asset.pivot.x, asset.pivot.y};
            entry["pixelsPerUnit"] = asset.pixelsPerUnit;
            // Only sliced sprites carry borders, so the indexes of other packs stay as they were.
            const Vector4& b = asset.border;
            // One non-zero side writes all four, as the parser expects four numbers: (0, 8, 0, 0)
            // becomes [0, 8, 0, 0].
            if (b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f) entry["border"] = {b.x, b.y, b.z, b.w};
        }
        assets.push_back(std::move(entry));
    }
    document["assets"] = std::move(assets);
    return document.dump(2) + "\n";
}

}  // namespace engine
