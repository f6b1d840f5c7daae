/*
 * Turns content files into packs held in memory: a zip of assets plus an index, and a catalog
 * entry that lets other packs check references against this one. A folder build reads its files up
 * front, claims sprite sheets and their images first, classifies and checks the rest, and checks
 * templates, materials and meshes last, because their references need the pack's full list of
 * names. References look into the pack itself and into the catalog of known packs, so dependencies
 * must be in that catalog before their dependants are built. Content problems are thrown as
 * BuildError before a pack is returned. Script packs and folder manifests take shorter routes to
 * the same finishing step.
 */
#include "tools/hubpack/PackBuilder.hpp"

#include "engine/audio/AudioClip.hpp"
#include "engine/text/Font.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/PackArchive.hpp"
#include "engine/packs/PackJson.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "engine/packs/TextureAtlas.hpp"
#include "engine/render/Mesh.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/JsonText.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <lua.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace hub {

namespace {

using engine::AssetType;
using Json = nlohmann::json;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The suffix is compared as it stands, so both arguments have to be lower case already.
bool EndsWith(const std::string& lowerName, std::string_view suffix) { return lowerName.ends_with(suffix); }

// Lower case with the leading dot, to match the lowered extension in Classify. Build also appends
// these to a sheet's stem, and there the set's sorted order decides which image wins.
const std::set<std::string>& ImageExtensions() {
    static const std::set<std::string> kinds{".png", ".jpg", ".jpeg", ".tga", ".bmp", ".gif"};
    return kinds;
}

// The format is filled for sounds and fonts only, as the extension without its dot ("ogg"); for
// the other types it stays empty.
struct Classified {
    AssetType type = engine::asset_types::Bytes;
    std::string name;
    std::string format;
};

// The asset type and name a file gets from its extension.
Classified Classify(const std::string& relative) {
    // Folders are dropped here, so two files in different folders can end up with the same asset
    // name; Build refuses that.
    const std::string file = std::filesystem::path(relative).filename().string();
    const std::string lower = Lower(file);
    const std::string ext = Lower(std::filesystem::path(file).extension().string());
    const std::string stem = std::filesystem::path(file).stem().string();
    // Cuts from the original spelling, not the lowered one, so "Door.Template.JSON" becomes
    // "Door". The counts below are the suffix lengths: ".template.json" has 14 characters.
    auto strip = [&](std::size_t n) { return file.substr(0, file.size() - n); };
    // The double suffixes must be tested before the single extension: "door.template.json" has the
    // extension ".json" and would otherwise become a text asset called "door.template".
    if (EndsWith(lower, ".template.json")) return {engine::asset_types::Template, strip(14), {}};
    if (EndsWith(lower, ".mat.json")) return {engine::asset_types::Material, strip(9), {}};
    if (EndsWith(lower, ".mesh.json")) return {engine::asset_types::Mesh, strip(10), {}};
    // Scripts keep their extension and gain another: "main.lua" is published as "main.lua.bytes",
    // the same naming BuildScripts uses.
    if (ext == ".lua") return {engine::asset_types::Text, file + ".bytes", {}};
    if (ImageExtensions().contains(ext)) return {engine::asset_types::Texture, stem, {}};
    if (ext == ".wav" || ext == ".ogg" || ext == ".flac" || ext == ".mp3") return {engine::asset_types::Audio, stem, ext.substr(1)};
    if (ext == ".ttf" || ext == ".otf") return {engine::asset_types::Font, stem, ext.substr(1)};
    if (ext == ".bytes") return {engine::asset_types::Bytes, stem, {}};
    static const std::set<std::string> kText{".txt", ".json", ".xml", ".csv", ".html", ".htm", ".yaml", ".yml", ".md"};
    if (kText.contains(ext)) return {engine::asset_types::Text, stem, {}};
    return {engine::asset_types::Bytes, stem, {}};
}

// Reads the image's header for its size without decoding the pixels. CheckBorder and ImageHeight
// ignore stb_image's result, so Build runs this check before either of them.
void CheckImage(const std::string& shown, std::span<const std::byte> bytes) {
    int w = 0, h = 0, channels = 0;
    if (bytes.empty() || !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels)) {
        throw BuildError(shown + ": not a decodable image");
    }
}

// Slices that overlap would turn the sprite's middle inside out.
void CheckBorder(const std::string& shown, std::span<const std::byte> bytes, const engine::Vector4& border) {
    // x and z share the width, y and w the height. In an image 64 wide, x=32 with z=32 just fits,
    // while x=40 with z=30 makes 70 and is refused.
    int w = 0, h = 0, channels = 0;
    stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &channels);
    if (border.x + border.z > static_cast<float>(w) || border.y + border.w > static_cast<float>(h)) {
        throw BuildError(shown + ": the sprite's border is wider or taller than the " + std::to_string(w) + "x" +
                         std::to_string(h) + " image");
    }
}

// Gives 0 when the header cannot be read, so the caller has to have passed the image through
// CheckImage first.
int ImageHeight(std::span<const std::byte> bytes) {
    int w = 0, h = 0, channels = 0;
    stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &channels);
    return h;
}

// A sound must decode as the player will decode it, not merely start like one.
void CheckAudio(const std::string& shown, const std::string& format, std::span<const std::byte> bytes) {
    std::string problem;
    // The decoded clip is thrown away; only success matters, and the pack stores the original
    // bytes.
    if (!engine::AudioClip::FromBytes(shown, bytes, problem)) throw BuildError(shown + ": not a decodable " + format + " sound (" + problem + ")");
}

// A font must open as the player will open it.
void CheckFont(const std::string& shown, std::span<const std::byte> bytes) {
    std::string problem;
    // The font gets its own copy of the bytes, because Build still needs them for the zip.
    if (!engine::Font::FromBytes(shown, std::vector<std::byte>(bytes.begin(), bytes.end()), problem)) {
        throw BuildError(shown + ": not a usable font (" + problem + ")");
    }
}

// A plain search for the tag, not an XML parse. Both passes of Build rely on this test: the first
// takes such a file as a sheet and the second skips it, so they must use the same one.
bool IsAtlas(std::string_view text) {
    return text.find("<TextureAtlas") != std::string_view::npos;
}

// Whether an entry of type `have` can answer a request for `want`.
bool Serves(AssetType have, AssetType want) {
    // The relation is not symmetric: a texture can stand in for a sprite, but a sprite cannot for
    // a texture. Text and bytes answer for one another, and a sheet serves as texture or sprite.
    if (have == want) return true;
    auto textual = [](AssetType t) { return t == engine::asset_types::Text || t == engine::asset_types::Bytes; };
    if (textual(have) && textual(want)) return true;
    if (have == engine::asset_types::Texture && want == engine::asset_types::Sprite) return true;
    if (have == engine::asset_types::SpriteSheet) return want == engine::asset_types::Texture || want == engine::asset_types::Sprite;
    return false;
}

// The packs a pack can see: itself, then its dependencies and theirs as far as they are known.
std::vector<const PackCatalogEntry*> Reachable(const PackCatalogEntry& self, const PackCatalog& known) {
    // The result doubles as the visited list, which ends the walk even when packs depend on each
    // other in a circle. Its pointers refer to the caller's entry and the catalog, so both must
    // outlive it.
    std::vector<const PackCatalogEntry*> seen{&self};
    std::vector<std::string> pending = self.dependencies;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // Names are looked up in the folder of the pack being checked, also for dependencies of
        // dependencies.
        const PackCatalogEntry* entry = known.Find(self.folder, name);
        // This one pack may come from the "mainapp" folder, but a pack of that name in the own
        // folder takes precedence.
        if (!entry && name == "comm.kbnd") entry = known.Find("mainapp", name);
        // An unknown dependency is no error here; a reference into it is reported by
        // CheckReference instead.
        if (!entry) continue;
        if (std::find(seen.begin(), seen.end(), entry) != seen.end()) continue;
        seen.push_back(entry);
        pending.insert(pending.end(), entry->dependencies.begin(), entry->dependencies.end());
    }
    return seen;
}

// Returns the problem as text, or an empty string when the reference holds, so callers can add the
// file and field. The checks run from pack to asset to type to sprite, and the first failure is
// returned.
std::string CheckReference(const engine::TemplateValue& ref, const PackCatalogEntry& self, const PackCatalog& known) {
    const PackCatalogEntry* owner = nullptr;
    // A reference without a pack means the pack being built, whose entry is passed separately
    // because it need not be in the catalog yet.
    if (ref.pack.empty() || ref.pack == self.name) {
        owner = &self;
    } else {
        for (const auto* entry : Reachable(self, known)) {
            if (entry->name == ref.pack) owner = entry;
        }
        if (!owner) {
            return "dangling reference: pack \"" + ref.pack + "\" is not among the dependencies of \"" + self.name + "\"";
        }
    }
    auto asset = owner->assets.find(ref.asset);
    if (asset == owner->assets.end()) {
        return "dangling reference: pack \"" + owner->name + "\" has no asset \"" + ref.asset + "\"";
    }
    // Type and sprite are checked when the reference states them. A sheet "icons" requested as a
    // sprite passes through Serves; requested as audio it is refused.
    if (!ref.assetType.empty()) {
        auto wanted = engine::ParseAssetType(ref.assetType);
        if (!wanted) return "unknown asset type \"" + ref.assetType + "\"";
        if (!Serves(asset->second, *wanted)) {
            return "asset \"" + ref.asset + "\" is a " + std::string(engine::ToString(asset->second)) + ", not a " +
                   ref.assetType;
        }
    }
    // A plain texture offers one sprite with its own name, so asset "hero" with sprite "hero" is
    // valid although there is no sheet.
    if (!ref.sprite.empty()) {
        auto sprites = owner->sprites.find(ref.asset);
        if (sprites == owner->sprites.end() || !sprites->second.contains(ref.sprite)) {
            return "dangling reference: asset \"" + ref.asset + "\" has no sprite \"" + ref.sprite + "\"";
        }
    }
    return {};
}

// Puts newlines between the lines but none at the end, so that several template errors fit in one
// BuildError.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The sections are optional, but unknown keys are refused so that a misspelt one is not silently
// ignored. Stops at the first problem.
void CheckMaterial(const std::string& shown, const std::string& text, const PackCatalogEntry& self, const PackCatalog& known) {
    const Json document = ParseJsonText(text, shown);
    if (!document.is_object()) throw BuildError(shown + ": not a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key != "shader" && key != "colors" && key != "floats" && key != "textures") {
            throw BuildError(shown + ": unknown field \"" + key + "\"");
        }
    }
    if (document.contains("shader") && !document["shader"].is_string()) throw BuildError(shown + ": field \"shader\" is not a string");
    if (auto colours = document.find("colors"); colours != document.end()) {
        if (!colours->is_object()) throw BuildError(shown + ": field \"colors\" is not an object");
        for (const auto& [property, value] : colours->items()) {
            // Three or four components are accepted, so [1, 0.5, 0] passes and [1, 0.5] does not.
            if (!value.is_array() || value.size() < 3 || value.size() > 4 ||
                !std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_number(); })) {
                throw BuildError(shown + ": field \"colors." + property + "\" is not 3 or 4 numbers");
            }
        }
    }
    if (auto floats = document.find("floats"); floats != document.end()) {
        if (!floats->is_object()) throw BuildError(shown + ": field \"floats\" is not an object");
        for (const auto& [property, value] : floats->items()) {
            if (!value.is_number()) throw BuildError(shown + ": field \"floats." + property + "\" is not a number");
        }
    }
    if (auto textures = document.find("textures"); textures != document.end()) {
        if (!textures->is_object()) throw BuildError(shown + ": field \"textures\" is not an object");
        for (const auto& [property, value] : textures->items()) {
            // A texture given by name or by reference becomes a TemplateValue, so materials go
            // through the same CheckReference as templates.
            std::optional<engine::TemplateValue> parsed = engine::ParseTextureReference(value);
            if (!parsed) {
                throw BuildError(shown + ": field \"textures." + property + "\" is not an asset name or reference");
            }
            const engine::TemplateValue& ref = *parsed;
            if (auto problem = CheckReference(ref, self, known); !problem.empty()) {
                throw BuildError(shown + ": field \"textures." + property + "\": " + problem);
            }
        }
    }
}

// Compiles the script without running it, so this finds syntax errors but not missing globals or
// failing calls.
void CheckLua(const std::string& shown, const std::vector<std::byte>& bytes) {
    // The unique_ptr closes the Lua state also when a BuildError leaves the function.
    std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), lua_close);
    if (!state) throw BuildError("cannot start Lua to check " + shown);
    // The leading "@" tells Lua that the chunk name is a file name, so its messages begin with the
    // file and the line.
    const std::string chunk = "@" + shown;
    if (luaL_loadbuffer(state.get(), reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunk.c_str()) != 0) {
        // lua_tostring returns null when the error value is neither a string nor a number, hence
        // the fallback text.
        throw BuildError(shown + ": " + (lua_tostring(state.get(), -1) ? lua_tostring(state.get(), -1) : "syntax error"));
    }
}

// The "luaPath" fields of a template's components, with where each is (objects by their path
// from the root's name).
void CollectScriptUses(const engine::TemplateNode& node, const std::string& path, const std::string& shown,
                       std::vector<ScriptUse>& uses) {
    // An object's own components come before its children's, so the uses follow the tree from the
    // root down.
    for (const auto& component : node.components) {
        for (const auto& [field, value] : component.fields) {
            // Values that are not scalars, or give no string or an empty one, are passed over:
            // they name no script.
            if (field != "luaPath" || value.kind != engine::TemplateValue::Kind::Scalar) continue;
            const std::string script = value.scalar.AsString().value_or("");
            if (script.empty()) continue;
            uses.push_back({shown + ": object \"" + path + "\", component " + component.type + ", field \"luaPath\"", script});
        }
    }
    for (const auto& child : node.children) {
        // The path grows by one name per level: a child "Handle" of the root "Door" is shown as
        // "Door/Handle".
        CollectScriptUses(child, path + "/" + child.name, shown, uses);
    }
}

// Takes over the index and the catalog entry. The index must be serialized before it is moved into
// the result, and the zip has to hold its assets already, since its bytes are produced here.
BuiltPack Finish(engine::PackIndex index, ZipBuilder& zip, PackCatalogEntry catalog) {
    zip.AddText(std::string(engine::kPackIndexEntry), engine::WritePackIndex(index));
    BuiltPack built;
    built.bytes = zip.WriteToMemory();
    built.index = std::move(index);
    built.catalog = std::move(catalog);
    return built;
}

}  // namespace

void PackCatalog::Add(PackCatalogEntry entry) {
    // The key is copied out first, because moving the entry empties its strings. Adding the same
    // folder and name again replaces the earlier entry.
    auto key = std::make_pair(entry.folder, entry.name);
    entries_[key] = std::move(entry);
}

// Null when the pack is unknown. The pointer refers to the catalog's own entry, so the catalog
// must outlive its use.
const PackCatalogEntry* PackCatalog::Find(const std::string& folder, const std::string& name) const {
    auto it = entries_.find({folder, name});
    return it == entries_.end() ? nullptr : &it->second;
}

// Rebuilds from a finished pack the entry that Build makes from sources, so that new packs can
// refer to ones built earlier. The names of a sheet's sprites are not in the index and are read
// from its XML.
PackCatalogEntry PackCatalog::Read(const std::filesystem::path& packFile) {
    std::string error;
    auto archive = engine::PackArchive::Open(ReadBinary(packFile), error);
    if (!archive) throw BuildError(packFile.string() + ": " + error);
    auto indexData = archive->Read(engine::kPackIndexEntry, error);
    if (!indexData) throw BuildError(packFile.string() + ": " + error);
    auto index = engine::ParsePackIndex(ToText(*indexData), error);
    if (!index) throw BuildError(packFile.string() + ": " + error);
    PackCatalogEntry entry{index->name, index->folder, index->dependencies, {}, {}};
    for (const auto& asset : index->assets) {
        entry.assets[asset.name] = asset.type;
        if (asset.type == engine::asset_types::Texture) entry.sprites[asset.name].insert(asset.name);
        if (asset.type != engine::asset_types::SpriteSheet) continue;
        auto xml = archive->Read(asset.file, error);
        if (!xml) throw BuildError(packFile.string() + ": " + error);
        // Only the frame names are kept here, so the height is given as 0 instead of reading the
        // image.
        auto frames = engine::ParseTextureAtlas(ToText(*xml), 0, error);
        if (!frames) throw BuildError(packFile.string() + ": asset \"" + asset.name + "\": " + error);
        for (const auto& frame : *frames) entry.sprites[asset.name].insert(frame.name);
    }
    return entry;
}

// Checks the shape of the settings but not whether the names in them exist; that needs the pack's
// assets and is left to Build.
PackSettings PackSettings::Read(const std::filesystem::path& packFolder) {
    PackSettings settings;
    const auto file = packFolder / "pack.json";
    std::error_code ec;
    // A pack without "pack.json" is valid and gets default settings. The error_code overload
    // reports a failed lookup as absent instead of throwing.
    if (!std::filesystem::exists(file, ec)) return settings;
    const std::string shown = file.string();
    const Json document = ParseJsonText(ToText(ReadBinary(file)), shown);
    if (!document.is_object()) throw BuildError(shown + ": not a JSON object");
    for (const auto& [key, value] : document.items()) {
        if (key == "dependencies") {
            if (!value.is_array()) throw BuildError(shown + ": field \"dependencies\" is not an array");
            for (const auto& dep : value) {
                if (!dep.is_string() || dep.get<std::string>().empty()) {
                    throw BuildError(shown + ": field \"dependencies\" holds something that is not a pack file name");
                }
                settings.dependencies.push_back(dep.get<std::string>());
            }
        } else if (key == "sprites") {
            if (!value.is_object()) throw BuildError(shown + ": field \"sprites\" is not an object");
            for (const auto& [name, sprite] : value.items()) {
                const std::string field = "field \"sprites." + name + "\"";
                if (!sprite.is_object()) throw BuildError(shown + ": " + field + " is not an object");
                // Properties that are not given keep the defaults of SpriteSettings.
                SpriteSettings parsed;
                for (const auto& [property, v] : sprite.items()) {
                    if (property == "pivot") {
                        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
                            throw BuildError(shown + ": " + field + ".pivot is not two numbers");
                        }
                        parsed.pivot = engine::Vector2(v[0].get<float>(), v[1].get<float>());
                    } else if (property == "pixelsPerUnit") {
                        // The type is tested before the value is fetched, since get on a
                        // non-number would throw a JSON exception instead of a BuildError.
                        if (!v.is_number() || v.get<float>() <= 0.0f) {
                            throw BuildError(shown + ": " + field + ".pixelsPerUnit is not a positive number");
                        }
                        parsed.pixelsPerUnit = v.get<float>();
                    } else if (property == "border") {
                        const auto border = engine::JsonBorder(v);
                        if (!border) throw BuildError(shown + ": " + field + ".border is not four numbers of at least 0");
                        parsed.border = *border;
                    } else {
                        throw BuildError(shown + ": " + field + " has the unknown key \"" + property + "\"");
                    }
                }
                settings.sprites[name] = parsed;
            }
        } else {
            throw BuildError(shown + ": unknown field \"" + key + "\"");
        }
    }
    return settings;
}

BuiltPack PackBuilder::Build(const std::filesystem::path& source, const std::string& packName,
                             const std::string& packFolder, const PackSettings& settings, const PackCatalog& known) {
    std::error_code ec;
    if (!std::filesystem::is_directory(source, ec)) throw BuildError(source.string() + ": missing folder");
    std::vector<std::string> files = ListFiles(source);
    // The settings were read by the caller, so the file is no asset. Only the one at the top is
    // removed; a "pack.json" in a subfolder is packed as text.
    std::erase(files, "pack.json");

    engine::PackIndex index;
    index.name = packName;
    index.folder = packFolder;
    index.dependencies = settings.dependencies;
    PackCatalogEntry self{packName, packFolder, settings.dependencies, {}, {}};
    // Asset names are unique across folders and types: "a/hero.png" and "b/hero.wav" both yield
    // "hero" and stop the build. The stored path lets the message name both files.
    std::map<std::string, std::string> fileOfName;
    std::map<std::string, std::vector<std::byte>> contents;
    std::set<std::string> consumed;  // images that belong to a sprite sheet

    auto shownOf = [&](const std::string& relative) { return (source / relative).string(); };
    for (const auto& relative : files) contents[relative] = ReadBinary(source / relative);

    // Sheets first, so that their images are not taken for textures of their own.
    for (const auto& relative : files) {
        if (Lower(std::filesystem::path(relative).extension().string()) != ".xml") continue;
        const std::string text = ToText(contents[relative]);
        if (!IsAtlas(text)) continue;
        // Keeps the folder, so "ui/icons.xml" looks for "ui/icons.png" beside it. The generic form
        // keeps forward slashes on every platform.
        const std::string stem = (std::filesystem::path(relative).parent_path() / std::filesystem::path(relative).stem()).generic_string();
        std::string image;
        for (const auto& ext : ImageExtensions()) {
            // The loop goes on after a match, so the last extension in sorted order wins: with
            // both "icons.jpg" and "icons.png" the sheet takes the PNG. The JPG then becomes a
            // texture "icons" in the next pass and fails as a duplicate.
            if (contents.contains(stem + ext)) image = stem + ext;
        }
        if (image.empty()) throw BuildError(shownOf(relative) + ": missing file: the sprite sheet's image " + stem + ".png");
        CheckImage(shownOf(image), contents[image]);
        std::string problem;
        auto frames = engine::ParseTextureAtlas(text, ImageHeight(contents[image]), problem);
        if (!frames) throw BuildError(shownOf(relative) + ": " + problem);
        const std::string name = std::filesystem::path(relative).stem().string();
        if (auto [it, fresh] = fileOfName.emplace(name, relative); !fresh) {
            throw BuildError(shownOf(relative) + ": duplicate asset name \"" + name + "\" (also " + shownOf(it->second) + ")");
        }
        // Keeps the second pass from making a texture of it, which would clash with the sheet's
        // own name.
        consumed.insert(image);
        engine::PackAssetInfo info;
        info.name = name;
        info.type = engine::asset_types::SpriteSheet;
        info.file = "assets/" + relative;
        info.texture = "assets/" + image;
        index.assets.push_back(info);
        self.assets[name] = engine::asset_types::SpriteSheet;
        for (const auto& frame : *frames) self.sprites[name].insert(frame.name);
    }
    for (const auto& relative : files) {
        if (consumed.contains(relative)) continue;
        if (Lower(std::filesystem::path(relative).extension().string()) == ".xml" && IsAtlas(ToText(contents[relative]))) continue;
        Classified kind = Classify(relative);
        if (auto [it, fresh] = fileOfName.emplace(kind.name, relative); !fresh) {
            throw BuildError(shownOf(relative) + ": duplicate asset name \"" + kind.name + "\" (also " + shownOf(it->second) + ")");
        }
        const auto& bytes = contents[relative];
        engine::PackAssetInfo info;
        info.name = kind.name;
        info.type = kind.type;
        info.file = "assets/" + relative;
        info.format = kind.format;
        if (kind.type == engine::asset_types::Texture) {
            CheckImage(shownOf(relative), bytes);
            // A texture counts as its own single sprite, just as PackCatalog::Read records it.
            self.sprites[kind.name].insert(kind.name);
            if (auto sprite = settings.sprites.find(kind.name); sprite != settings.sprites.end()) {
                info.pivot = sprite->second.pivot;
                info.pixelsPerUnit = sprite->second.pixelsPerUnit;
                info.border = sprite->second.border;
                CheckBorder(shownOf(relative), bytes, info.border);
            }
        }
        if (kind.type == engine::asset_types::Audio) CheckAudio(shownOf(relative), kind.format, bytes);
        if (kind.type == engine::asset_types::Font) CheckFont(shownOf(relative), bytes);
        // These two go by extension rather than type, so templates, materials and meshes get the
        // JSON syntax check before their contents are examined.
        if (Lower(relative).ends_with(".lua")) CheckLua(shownOf(relative), bytes);
        if (Lower(relative).ends_with(".json")) CheckJsonText(ToText(bytes), shownOf(relative));
        index.assets.push_back(info);
        self.assets[kind.name] = kind.type;
    }
    // Run after both passes, when the names are complete. Settings for a sheet are refused too, as
    // they apply to plain textures.
    for (const auto& [name, sprite] : settings.sprites) {
        if (!self.assets.contains(name) || self.assets[name] != engine::asset_types::Texture) {
            throw BuildError((source / "pack.json").string() + ": field \"sprites." + name + "\" names no texture of the pack");
        }
    }
    // Templates, materials and meshes, now that every name of the pack is known.
    std::vector<ScriptUse> scriptUses;
    for (const auto& info : index.assets) {
        // Cuts the 7 characters of "assets/", turning "assets/ui/door.mat.json" back into the key
        // under which the contents are stored.
        const std::string relative = info.file.substr(7);
        const std::string shown = shownOf(relative);
        const std::string text = ToText(contents[relative]);
        if (info.type == engine::asset_types::Template) {
            std::string problem;
            auto definition = engine::ParseTemplate(text, info.name, problem);
            if (!definition) throw BuildError(shown + ": " + problem);
            // Script paths are collected, not checked; the caller gets them in the result's
            // scripts.
            CollectScriptUses(definition->root, definition->root.name, shown, scriptUses);
            // The parser's caller supplies the reference check as a callback, and the template's
            // errors are gathered and reported together.
            auto errors = engine::CheckTemplate(*definition, info.name, [&](const engine::TemplateValue& ref) {
                return CheckReference(ref, self, known);
            });
            if (!errors.empty()) throw BuildError(shown + ": " + JoinLines(errors));
        } else if (info.type == engine::asset_types::Material) {
            CheckMaterial(shown, text, self, known);
        } else if (info.type == engine::asset_types::Mesh) {
            std::string problem;
            if (!engine::DecodeMesh(info.name, text, problem)) throw BuildError(shown + ": " + problem);
        }
    }
    // Asset names are unique by now, so sorting by them gives one definite order whatever order
    // the files were listed in.
    std::sort(index.assets.begin(), index.assets.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ZipBuilder zip;
    // Goes over the contents rather than the index, because a sheet's image has no index entry of
    // its own yet must be in the zip.
    for (const auto& [relative, bytes] : contents) zip.AddFile("assets/" + relative, bytes);
    BuiltPack built = Finish(std::move(index), zip, std::move(self));
    built.scripts = std::move(scriptUses);
    return built;
}

// Scripts are stored flat: "ui/menu.lua" becomes the file "assets/menu.lua" and the asset
// "menu.lua.bytes". The pack declares no dependencies.
BuiltPack PackBuilder::BuildScripts(const std::filesystem::path& luaRoot, const std::vector<std::string>& files,
                                    const std::string& packName, const std::string& packFolder) {
    engine::PackIndex index;
    index.name = packName;
    index.folder = packFolder;
    PackCatalogEntry self{packName, packFolder, {}, {}, {}};
    ZipBuilder zip;
    for (const auto& relative : files) {
        auto bytes = ReadBinary(luaRoot / relative);
        // Must come before the bytes are moved into the zip below.
        CheckLua(relative, bytes);
        const std::string file = std::filesystem::path(relative).filename().string();
        engine::PackAssetInfo info;
        info.name = file + ".bytes";
        info.type = engine::asset_types::Text;
        info.file = "assets/" + file;
        index.assets.push_back(info);
        self.assets[info.name] = engine::asset_types::Text;
        zip.AddFile(info.file, std::move(bytes));
    }
    std::sort(index.assets.begin(), index.assets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return Finish(std::move(index), zip, std::move(self));
}

BuiltPack PackBuilder::BuildManifest(const std::string& folder, const engine::FolderManifest::DependencyMap& dependencies) {
    // The pack is named after the last part of the folder: "subapps/shop" gives "shop". A trailing
    // slash would leave the name empty.
    const std::string name = std::filesystem::path(folder).filename().string();
    engine::PackIndex index;
    index.name = name;
    index.folder = folder;
    engine::PackAssetInfo info;
    info.name = std::string(engine::FolderManifest::kAssetName);
    info.type = engine::asset_types::Manifest;
    info.file = "assets/" + info.name + ".json";
    index.assets.push_back(info);
    ZipBuilder zip;
    zip.AddText(info.file, engine::FolderManifest::Write(dependencies));
    PackCatalogEntry self{name, folder, {}, {{info.name, engine::asset_types::Manifest}}, {}};
    return Finish(std::move(index), zip, std::move(self));
}

// The empty folder stands for the root. "UI/Shop" becomes "lua_ui_shop.kbnd": slashes turn into
// underscores and letters into lower case.
std::string PackBuilder::ScriptPackName(const std::string& scriptFolder) {
    if (scriptFolder.empty()) return "lua.kbnd";
    std::string name = "lua_" + scriptFolder;
    std::replace(name.begin(), name.end(), '/', '_');
    return Lower(name) + ".kbnd";
}

// Lists for each pack its direct and indirect dependencies, each after those it needs itself. If a
// needs b and b needs c, the list for a is c, b. The walk starts afresh for each pack.
engine::FolderManifest::DependencyMap ResolveDependencies(const std::map<std::string, std::vector<std::string>>& direct,
                                                          const std::function<std::string(const std::string&)>& where,
                                                          const std::set<std::string>& external) {
    engine::FolderManifest::DependencyMap all;
    for (const auto& [pack, deps] : direct) {
        std::vector<std::string> order;
        std::vector<std::string> chain;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            // The chain holds the packs still being visited, so meeting one again is a cycle. The
            // message starts at the repeated pack: with x needing a, a needing b and b needing a,
            // it reads "a -> b -> a".
            if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
                std::string cycle;
                for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) cycle += *it + " -> ";
                throw BuildError(where(name) + ": field \"dependencies\": dependency cycle " + cycle + name);
            }
            // A dependency shared by two packs is listed once, at its first place.
            if (std::find(order.begin(), order.end(), name) != order.end()) return;
            auto it = direct.find(name);
            if (it == direct.end()) {
                // An external pack is listed, but its own dependencies are not followed. The given
                // map is consulted first, so a pack found there is expanded even if it is also
                // external.
                if (external.contains(name)) {
                    order.push_back(name);
                    return;
                }
                // The end of the chain is the pack that named the missing one. It is never empty
                // here, since the first visit is to a key of the map.
                throw BuildError(where(chain.back()) + ": field \"dependencies\": the folder has no pack \"" + name + "\"");
            }
            chain.push_back(name);
            for (const auto& dep : it->second) visit(dep);
            chain.pop_back();
            // Added after its own dependencies, which yields the order. The starting pack is left
            // out of its own list.
            if (name != pack) order.push_back(name);
        };
        visit(pack);
        all[pack] = order;
    }
    return all;
}

}  // namespace hub
