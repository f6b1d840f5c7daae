/*
 * Loads loose asset files below a root folder and shares the resulting objects by path and type.
 * Load checks its table, finds a file by trying the type's extensions, decodes it and passes the
 * object to AssetStore, which owns it. Sprites take a separate route through LoadAllSprites, which
 * loads the texture with Load and cuts it by an optional XML sheet. The tables here hold instance
 * ids, not pointers, so an object destroyed elsewhere is noticed at the next lookup and loaded
 * again.
 */
#include "engine/packs/BuiltinResources.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/packs/TextureAtlas.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

#include <array>
#include <fstream>
#include <map>
#include <optional>

namespace engine {

namespace {

struct StoreState {
    std::filesystem::path root;
    // The type is part of the key, so the same file loaded as Text and as Bytes gives two objects.
    std::map<std::pair<std::string, AssetType>, InstanceId> loaded;
    std::map<std::string, std::vector<InstanceId>> sheets;  // LoadAllSprites results by path
};

StoreState& State() {
    static StoreState state;
    // A static initializer runs once, so UnloadAll is registered with the process stores the first
    // time the state is touched.
    static const bool registered =
        (ProcessStores::Register(ProcessStores::Stage::Holders, "built-in resources", &BuiltinResources::UnloadAll), true);
    (void)registered;
    return state;
}

// The order matters: FindFile takes the first extension that exists, so with both "icon.png" and
// "icon.jpg" present, "icon" gives the PNG.
std::vector<std::string_view> Extensions(AssetType type) {
    switch (type) {
        case asset_types::Text:
        case asset_types::Bytes: return {".txt", ".bytes", ".json", ".xml", ".csv", ".lua", ".html", ".htm", ".yaml"};
        case asset_types::Texture:
        case asset_types::Sprite:
        case asset_types::SpriteSheet: return {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".gif"};
        case asset_types::Audio: return {".wav", ".ogg", ".flac", ".mp3"};
        case asset_types::Template: return {".template.json"};
        case asset_types::Material: return {".mat.json"};
        case asset_types::Mesh: return {".mesh.json"};
        case asset_types::Manifest: return {".manifest.json"};
    }
    return {};
}

// A store path may not leave the store: no absolute paths, no "." or ".." steps.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "ui/" the second
    // round starts at 3, finds an empty step and refuses the path.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// The view written to `extension` points at a string literal from Extensions, so it stays valid
// after the call.
std::optional<std::filesystem::path> FindFile(std::string_view path, AssetType type, std::string_view* extension) {
    if (!SafePath(path)) return std::nullopt;
    for (auto ext : Extensions(type)) {
        auto candidate = BuiltinResources::Root() / (std::string(path) + std::string(ext));
        std::error_code ec;
        // The error_code overload reports failure as false instead of throwing, so a candidate
        // that cannot be examined is passed over like a missing one.
        if (std::filesystem::is_regular_file(candidate, ec)) {
            if (extension) *extension = ext;
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::byte>> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) bytes[i] = static_cast<std::byte>(raw[i]);
    return bytes;
}

std::string Text(const std::vector<std::byte>& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::string BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Ownership goes to AssetStore; this table keeps just the id. An object that failed to build is
// passed through as null and leaves no entry.
AssetObject* Remember(const std::string& path, AssetType type, std::unique_ptr<AssetObject> object) {
    if (!object) return nullptr;
    AssetObject& stored = AssetStore::Add(std::move(object));
    State().loaded[{path, type}] = stored.GetInstanceId();
    return &stored;
}

// Serves as the callback through which templates and materials find the assets they name, so
// decoding one resource may load others. With no type given, a reference means a texture.
AssetObject* Resolve(const TemplateValue& ref, std::string& error) {
    AssetType type = asset_types::Texture;
    if (!ref.assetType.empty()) {
        auto parsed = ParseAssetType(ref.assetType);
        if (!parsed) {
            error = "unknown asset type \"" + ref.assetType + "\"";
            return nullptr;
        }
        type = *parsed;
    }
    // A sprite name takes precedence over the type, though an unknown type has already been
    // refused above.
    if (!ref.sprite.empty()) {
        for (auto* sprite : BuiltinResources::LoadAllSprites(ref.asset)) {
            if (sprite->Name() == ref.sprite) return sprite;
        }
        error = "resource \"" + ref.asset + "\" has no sprite \"" + ref.sprite + "\"";
        return nullptr;
    }
    AssetObject* found = BuiltinResources::Load(ref.asset, type);
    if (!found) error = "no resource \"" + ref.asset + "\" of type " + std::string(ToString(type));
    return found;
}

void Problem(std::string_view path, std::string_view message) {
    Log::Error("Resources: \"" + std::string(path) + "\": " + std::string(message));
}

}  // namespace

void BuiltinResources::SetRoot(std::filesystem::path root) { State().root = std::move(root); }

// Worked out on each call while no root is set, so it follows the application data folder.
std::filesystem::path BuiltinResources::Root() {
    if (!State().root.empty()) return State().root;
    return std::filesystem::path(Application::Folders().applicationData) / "Resources";
}

AssetObject* BuiltinResources::Load(std::string_view path, AssetType type) {
    const std::string key(path);
    if (auto it = State().loaded.find({key, type}); it != State().loaded.end()) {
        // The id may belong to an object destroyed since, for example by AssetStore. The stale
        // entry is then dropped and the file is read again.
        if (auto* live = dynamic_cast<AssetObject*>(ObjectRegistry::Find(it->second))) return live;
        State().loaded.erase(it);
    }
    // Sprites are cached in the sheets table by path, not in `loaded`. A Sprite request gets the
    // first one, which for a sheet is the first frame the atlas parser returned.
    if (type == asset_types::Sprite || type == asset_types::SpriteSheet) {
        auto sprites = LoadAllSprites(path);
        if (type == asset_types::Sprite && !sprites.empty()) return sprites.front();
        return nullptr;
    }
    std::string_view extension;
    auto file = FindFile(path, type, &extension);
    // A missing file gives null without a log line, so callers can probe for optional resources;
    // read and decode failures below are logged.
    if (!file) return nullptr;
    auto bytes = ReadAll(*file);
    if (!bytes) {
        Problem(path, "the file cannot be read");
        return nullptr;
    }
    const std::string name = BaseName(path);
    std::string problem;
    switch (type) {
        case asset_types::Text:
        case asset_types::Bytes: return Remember(key, type, std::make_unique<TextAsset>(name, std::move(*bytes), type));
        case asset_types::Texture: {
            auto texture = std::make_unique<Texture>(name, 2, 2);
            // The texture is remembered only after the image decodes, so a failed one is freed
            // here and a later call tries the file again.
            if (!texture->LoadImage(*bytes, &problem)) break;
            return Remember(key, type, std::move(texture));
        }
        case asset_types::Audio:
            // Drops the leading dot: ".ogg" becomes the format "ogg".
            return Remember(key, type, std::make_unique<AudioAsset>(name, std::string(extension.substr(1)), std::move(*bytes)));
        case asset_types::Template: {
            auto built = DecodeTemplate(name, Text(*bytes), Resolve, problem);
            if (!built) break;
            return Remember(key, type, std::move(built));
        }
        case asset_types::Material: {
            auto built = DecodeMaterial(name, Text(*bytes), Resolve, problem);
            if (!built) break;
            return Remember(key, type, std::move(built));
        }
        case asset_types::Mesh: {
            auto built = DecodeMesh(name, Text(*bytes), problem);
            if (!built) break;
            return Remember(key, type, std::move(built));
        }
        case asset_types::Manifest: {
            auto map = FolderManifest::Parse(Text(*bytes), problem);
            if (!map) break;
            return Remember(key, type, std::make_unique<FolderManifest>(name, std::move(*map)));
        }
        default: break;
    }
    // The decoding cases break out to here on failure, with `problem` filled by the decoder.
    Problem(path, problem);
    return nullptr;
}

std::vector<Sprite*> BuiltinResources::LoadAllSprites(std::string_view path) {
    auto& state = State();
    const std::string key(path);
    if (auto it = state.sheets.find(key); it != state.sheets.end()) {
        std::vector<Sprite*> live;
        for (auto id : it->second) {
            if (auto* sprite = dynamic_cast<Sprite*>(ObjectRegistry::Find(id))) live.push_back(sprite);
        }
        // The cached list counts only if every sprite is still alive. If a list of 3 ids finds 2
        // live sprites, the entry is dropped and the whole set is built anew.
        if (live.size() == it->second.size()) return live;
        state.sheets.erase(it);
    }
    // Asks for the texture type, which Load does not send back here, so the two functions cannot
    // call each other endlessly. The texture is cached under its own key.
    auto* texture = Load<Texture>(path);
    if (!texture) return {};
    std::vector<Sprite*> sprites;
    std::string sheetText;
    if (SafePath(path)) {
        if (auto sheet = ReadAll(Root() / (key + ".xml"))) sheetText = Text(*sheet);
    }
    // A missing, unreadable or empty sheet file all leave the text empty and lead to the single
    // sprite over the whole image.
    if (!sheetText.empty()) {
        std::string problem;
        // A sheet that does not parse gives no sprites at all instead of falling back to the whole
        // image. Nothing is cached then, so the next call parses it again.
        auto frames = ParseTextureAtlas(sheetText, texture->Height(), problem);
        if (!frames) {
            Problem(path, problem);
            return {};
        }
        for (const auto& frame : *frames) {
            sprites.push_back(&AssetStore::Create<Sprite>(frame.name, *texture, frame.rect, Vector2(0.5f, 0.5f), 100.0f, 1));
        }
    } else {
        auto& sprite = Sprite::Create(*texture,
                                      Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())),
                                      Vector2(0.5f, 0.5f));
        sprites.push_back(&sprite);
    }
    auto& ids = state.sheets[key];
    for (auto* sprite : sprites) ids.push_back(sprite->GetInstanceId());
    return sprites;
}

void BuiltinResources::UnloadAsset(const AssetObject& object) {
    // The id is copied first because `object` is a dangling reference once Destroy has run.
    const InstanceId id = object.GetInstanceId();
    auto& state = State();
    bool ours = false;
    // Searches by value, as the table is keyed by path and type. erase returns the next position,
    // which keeps the iterator valid.
    for (auto it = state.loaded.begin(); it != state.loaded.end();) {
        if (it->second == id) {
            it = state.loaded.erase(it);
            ours = true;
        } else {
            ++it;
        }
    }
    for (auto& [path, ids] : state.sheets) {
        if (std::erase(ids, id) > 0) ours = true;
    }
    if (ours) AssetStore::Destroy(id);
}

void BuiltinResources::UnloadAll() {
    auto& state = State();
    // Destroy returns false for an id it no longer holds, so entries whose objects are already
    // gone do no harm.
    for (const auto& [key, id] : state.loaded) AssetStore::Destroy(id);
    for (const auto& [key, ids] : state.sheets) {
        for (auto id : ids) AssetStore::Destroy(id);
    }
    state.loaded.clear();
    state.sheets.clear();
}

// Loads at once and keeps the id. A failed load leaves it at kNoInstance.
ResourceRequest::ResourceRequest(std::string path, AssetType type) {
    if (auto* asset = BuiltinResources::Load(path, type)) asset_ = asset->GetInstanceId();
}

// Looked up on each call, so the answer turns null if the asset is unloaded after the request.
AssetObject* ResourceRequest::Asset() const { return dynamic_cast<AssetObject*>(ObjectRegistry::Find(asset_)); }

}  // namespace engine
