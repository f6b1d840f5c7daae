/*
 * Keeps the loaded packs in one process-wide pool and turns their zip entries into engine objects
 * on request. LoadFromFile feeds LoadFromMemory, which opens the archive, checks its index and
 * puts the pack in the pool. A request runs from LoadAsset through Cached to Build, and Remember
 * then hands the new object to AssetStore, noting its id in loaded_ for sharing and in owned_ for
 * release. Templates and materials call back into ResolveReference, which can load further assets
 * from this pack or another pooled one. Unload takes the pack out of the pool and settles what
 * becomes of the objects in owned_.
 */
#include "engine/packs/AssetPack.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/packs/PackArchive.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/SpriteSheet.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/packs/TextureAtlas.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/Font.hpp"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

// Sole owner of the packs. Each sits in its own heap block, so the raw pointers handed out stay
// valid while the vector grows, until Unload.
struct PoolState {
    std::vector<std::unique_ptr<AssetPack>> packs;  // in load order
};

PoolState& Pool() {
    (void)ObjectRegistry::LiveCount();  // built first, so torn down after the pool
    static PoolState state;
    // Runs once, on the first use of the pool. The comma expression yields true just so that a
    // static can carry the call to Register.
    static const bool registered = (ProcessStores::Register(ProcessStores::Stage::Holders, "asset pack pool",
                                                            [] { AssetPack::UnloadAllAssetPacks(true); }),
                                    true);
    (void)registered;
    return state;
}

// Copies by explicit length, so zero bytes inside an entry do not cut the text short.
std::string AsText(const std::vector<std::byte>& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace

// The base class is initialised before the members, so index.name is read before index is moved
// from.
AssetPack::AssetPack(PackIndex index, std::unique_ptr<PackArchive> archive, std::string source)
    : Object(index.name), index_(std::move(index)), archive_(std::move(archive)), source_(std::move(source)) {}

// Defined here because the header only declares PackArchive, and destroying the unique_ptr to it
// needs the complete type.
AssetPack::~AssetPack() = default;

// The pack joins the pool as the last step, so a failure at any check leaves no trace: the local
// archive and index are dropped and the caller gets null.
AssetPack* AssetPack::LoadFromMemory(std::vector<std::byte> bytes, std::string_view source, std::string* error) {
    std::string problem;
    auto fail = [&](std::string message) -> AssetPack* {
        if (error) *error = std::move(message);
        return nullptr;
    };
    auto archive = PackArchive::Open(std::move(bytes), problem);
    if (!archive) return fail(problem);
    auto indexData = archive->Read(kPackIndexEntry, problem, kMaxIndexBytes);
    if (!indexData) return fail("no pack index: " + problem);
    auto index = ParsePackIndex(AsText(*indexData), problem);
    if (!index) return fail(problem);
    // Checked up front so that a missing entry fails the whole pack here rather than one asset at
    // some later request. An empty texture name means the asset has none and is skipped.
    for (const auto& asset : index->assets) {
        for (const auto* entry : {&asset.file, &asset.texture}) {
            if (!entry->empty() && !archive->Contains(*entry)) {
                return fail("the index names the entry \"" + *entry + "\" (asset \"" + asset.name +
                            "\") that the archive lacks");
            }
        }
    }
    auto pack = std::unique_ptr<AssetPack>(new AssetPack(std::move(*index), std::move(archive), std::string(source)));
    AssetPack* raw = pack.get();
    Pool().packs.push_back(std::move(pack));
    return raw;
}

AssetPack* AssetPack::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(raw.size());
    // char does not convert to std::byte implicitly, hence the cast for each element.
    std::transform(raw.begin(), raw.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return LoadFromMemory(std::move(bytes), path.string(), error);
}

// Gives a copy of the list, so the pool may change while a caller walks it; a pointer to a pack
// unloaded meanwhile dangles.
std::vector<AssetPack*> AssetPack::GetAllLoadedAssetPacks() {
    std::vector<AssetPack*> all;
    for (const auto& pack : Pool().packs) all.push_back(pack.get());
    return all;
}

// Walks in load order and overwrites the fallback as it goes. With a/x and then b/x loaded, asking
// for x in folder a gives a/x, and asking for x in folder c gives b/x.
AssetPack* AssetPack::FindLoaded(std::string_view folder, std::string_view packName) {
    AssetPack* any = nullptr;
    for (const auto& pack : Pool().packs) {
        if (pack->PackName() != packName) continue;
        if (pack->Folder() == folder) return pack.get();
        any = pack.get();
    }
    return any;
}

// Releases the latest loaded pack first. Unload erases the pack from the pool, which is what ends
// the loop.
void AssetPack::UnloadAllAssetPacks(bool unloadAllObjects) {
    while (!Pool().packs.empty()) Pool().packs.back()->Unload(unloadAllObjects);
}

// The size of the archive as held in memory, not of its entries once unpacked.
std::size_t AssetPack::DataSize() const { return archive_->ByteSize(); }

std::vector<std::string> AssetPack::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& asset : index_.assets) names.push_back(asset.name);
    return names;
}

// Does nothing for a pack that is not in the pool. Callers must not touch the pack afterwards, as
// it is deleted on return.
void AssetPack::Unload(bool unloadAllLoadedObjects) {
    auto& packs = Pool().packs;
    auto it = std::find_if(packs.begin(), packs.end(), [this](const auto& p) { return p.get() == this; });
    if (it == packs.end()) return;
    // Ownership moves to a local before the erase, since erasing the owning pointer would delete
    // this pack while the loop below still needs owned_. The pool no longer lists the pack while
    // its objects are released.
    std::unique_ptr<AssetPack> self = std::move(*it);
    packs.erase(it);
    for (InstanceId id : owned_) {
        if (unloadAllLoadedObjects) {
            AssetStore::Destroy(id);
        } else {
            AssetStore::MarkOrphan(id);
        }
    }
    // `self` goes here, and with it this pack.
}

void AssetPack::Problem(std::string_view assetName, std::string_view message) const {
    Log::Error("AssetPack " + source_ + ": asset \"" + std::string(assetName) + "\": " + std::string(message));
}

// The type is part of the key, so a texture and the sprite made from it share a name without
// clashing. Ids are kept instead of pointers: one that no longer leads to an object reads as not
// cached, and the asset is built again.
AssetObject* AssetPack::Cached(const std::string& name, AssetType type) const {
    auto it = loaded_.find({name, type});
    if (it == loaded_.end()) return nullptr;
    return dynamic_cast<AssetObject*>(ObjectRegistry::Find(it->second));
}

// Passes null through, so Build can hand over a builder's result unchecked. Building an asset
// again replaces its id in loaded_ but adds to owned_, so Unload still covers the earlier object.
AssetObject* AssetPack::Remember(const std::string& name, AssetType type, std::unique_ptr<AssetObject> object) {
    if (!object) return nullptr;
    AssetObject& stored = AssetStore::Add(std::move(object));
    loaded_[{name, type}] = stored.GetInstanceId();
    owned_.push_back(stored.GetInstanceId());
    return &stored;
}

// The size limit follows the entry's role: for a sheet, 4 MiB for the text but 64 MiB for the
// image. A failed read is logged here, so callers just return null.
std::optional<std::vector<std::byte>> AssetPack::ReadEntry(const PackAssetInfo& info, std::string_view entry) {
    std::string problem;
    // A sprite sheet's image is read as a texture; its other entry is the sheet text.
    const AssetType kind = info.type == asset_types::SpriteSheet && entry == info.texture ? asset_types::Texture : info.type;
    auto data = archive_->Read(entry, problem, MaxEntryBytes(kind));
    if (!data) Problem(info.name, problem);
    return data;
}

AssetObject* AssetPack::LoadAsset(std::string_view assetName) {
    const PackAssetInfo* info = index_.Find(assetName);
    return info ? LoadAsset(assetName, info->type) : nullptr;
}

// Looks in the cache under the requested type first and builds on a miss. An unknown name gives
// null without a log line.
AssetObject* AssetPack::LoadAsset(std::string_view assetName, AssetType type) {
    const PackAssetInfo* info = index_.Find(assetName);
    if (!info) return nullptr;
    // Text and bytes are one kind of object.
    if ((type == asset_types::Text || type == asset_types::Bytes) &&
        (info->type == asset_types::Text || info->type == asset_types::Bytes)) {
        // Taking the index's type gives both requests one cache key, and lets the type comparison
        // in Build succeed.
        type = info->type;
    }
    if (auto* cached = Cached(info->name, type)) return cached;
    return Build(*info, type);
}

// Handles the entries that can serve several types first: a sheet, then a texture asked for as a
// sprite. Past those, the requested type must be the entry's own.
AssetObject* AssetPack::Build(const PackAssetInfo& info, AssetType type) {
    if (info.type == asset_types::SpriteSheet) {
        // LoadAsset looked up the requested type, which may be Texture or Sprite, so the sheet
        // itself can already be loaded. Building it again would duplicate its texture and sprites.
        auto* sheet = dynamic_cast<SpriteSheet*>(Cached(info.name, asset_types::SpriteSheet));
        if (!sheet) sheet = dynamic_cast<SpriteSheet*>(BuildSheet(info));
        if (!sheet) return nullptr;
        if (type == asset_types::SpriteSheet) return sheet;
        if (type == asset_types::Texture) return sheet->GetTexture();
        if (type == asset_types::Sprite) {
            auto sprites = sheet->Sprites();
            return sprites.empty() ? nullptr : sprites.front();
        }
        return nullptr;
    }
    if (info.type == asset_types::Texture && type == asset_types::Sprite) {
        // Going through LoadAsset makes the sprite share the texture that direct requests get. For
        // a 256 by 128 image the rectangle is (0, 0, 256, 128).
        auto* texture = dynamic_cast<Texture*>(LoadAsset(info.name, asset_types::Texture));
        if (!texture) return nullptr;
        auto sprite = std::make_unique<Sprite>(info.name, *texture,
                                               Rect(0.0f, 0.0f, static_cast<float>(texture->Width()),
                                                    static_cast<float>(texture->Height())),
                                               info.pivot, info.pixelsPerUnit);
        sprite->SetBorder(info.border);
        return Remember(info.name, asset_types::Sprite, std::move(sprite));
    }
    // Comes before the read, so a request the entry cannot serve costs no unpacking.
    if (info.type != type) return nullptr;
    auto data = ReadEntry(info, info.file);
    if (!data) return nullptr;
    switch (info.type) {
        case asset_types::Text:
        case asset_types::Bytes:
            return Remember(info.name, type, std::make_unique<TextAsset>(info.name, std::move(*data), info.type));
        case asset_types::Texture: {
            auto texture = std::make_unique<Texture>(info.name, 2, 2);
            std::string problem;
            if (!texture->LoadImage(*data, &problem)) {
                Problem(info.name, problem);
                return nullptr;
            }
            // Clamping keeps filtering at the image's border from blending in pixels of the
            // opposite edge.
            texture->wrapMode = TextureWrapMode::Clamp;
            return Remember(info.name, type, std::move(texture));
        }
        case asset_types::Font: {
            std::string problem;
            auto font = Font::FromBytes(info.name, std::move(*data), problem);
            if (!font) {
                Problem(info.name, problem);
                return nullptr;
            }
            return Remember(info.name, type, std::move(font));
        }
        case asset_types::Audio:
            return Remember(info.name, type, std::make_unique<AudioAsset>(info.name, info.format, std::move(*data)));
        case asset_types::Manifest: {
            std::string problem;
            auto map = FolderManifest::Parse(AsText(*data), problem);
            if (!map) {
                Problem(info.name, problem);
                return nullptr;
            }
            return Remember(info.name, type, std::make_unique<FolderManifest>(info.name, std::move(*map)));
        }
        case asset_types::Template: return Remember(info.name, type, BuildTemplate(info, std::move(*data)));
        case asset_types::Material: return Remember(info.name, type, BuildMaterial(info, std::move(*data)));
        case asset_types::Mesh: return Remember(info.name, type, BuildMesh(info, std::move(*data)));
        default: return nullptr;
    }
}

// Reads and decodes both entries before storing anything, so a damaged sheet leaves no half-built
// objects in the store. The image is not read if the text could not be.
AssetObject* AssetPack::BuildSheet(const PackAssetInfo& info) {
    auto xml = ReadEntry(info, info.file);
    auto image = xml ? ReadEntry(info, info.texture) : std::nullopt;
    if (!image) return nullptr;
    auto texture = std::make_unique<Texture>(info.name, 2, 2);
    std::string problem;
    if (!texture->LoadImage(*image, &problem)) {
        Problem(info.name, problem);
        return nullptr;
    }
    texture->wrapMode = TextureWrapMode::Clamp;
    // Must follow LoadImage, because the parser needs the height of the decoded image.
    auto frames = ParseTextureAtlas(AsText(*xml), texture->Height(), problem);
    if (!frames) {
        Problem(info.name, problem);
        return nullptr;
    }
    // Remember gives null just for a null object, so the pointer can be used unchecked here.
    // Storing the texture under the sheet's name lets a later Texture request hit the cache.
    auto* storedTexture = static_cast<Texture*>(Remember(info.name, asset_types::Texture, std::move(texture)));
    std::vector<Sprite*> sprites;
    for (const auto& frame : *frames) {
        // Frames are no index entries, so they go into owned_ but not loaded_ and are reached
        // through the sheet. They get a centred pivot and 100 pixels per unit, whatever the index
        // says for the sheet.
        auto& sprite = AssetStore::Create<Sprite>(frame.name, *storedTexture, frame.rect, Vector2(0.5f, 0.5f), 100.0f, 1);
        owned_.push_back(sprite.GetInstanceId());
        sprites.push_back(&sprite);
    }
    return Remember(info.name, asset_types::SpriteSheet, std::make_unique<SpriteSheet>(info.name, *storedTexture, sprites));
}

// An entry that is neither a sheet nor a texture gives an empty list, as Build refuses the Sprite
// type for it.
std::vector<Sprite*> AssetPack::LoadSprites(std::string_view assetName) {
    const PackAssetInfo* info = index_.Find(assetName);
    if (!info) return {};
    if (info->type == asset_types::SpriteSheet) {
        auto* sheet = dynamic_cast<SpriteSheet*>(LoadAsset(assetName, asset_types::SpriteSheet));
        return sheet ? sheet->Sprites() : std::vector<Sprite*>{};
    }
    if (auto* sprite = dynamic_cast<Sprite*>(LoadAsset(assetName, asset_types::Sprite))) return {sprite};
    return {};
}

// Assets that fail to load are left out, so the result can be shorter than the index: five entries
// with one damaged give four objects.
std::vector<AssetObject*> AssetPack::LoadAllAssets() {
    std::vector<AssetObject*> all;
    for (const auto& asset : index_.assets) {
        if (auto* object = LoadAsset(asset.name, asset.type)) all.push_back(object);
    }
    return all;
}

// Picks the owning pack, then the entry, then the object. A named sprite takes precedence over a
// requested type. Other packs must already be in the pool, as none is loaded from here.
AssetObject* AssetPack::ResolveReference(const TemplateValue& ref, std::string& error) {
    AssetPack* owner = this;
    if (!ref.pack.empty() && ref.pack != PackName()) {
        owner = FindLoaded(Folder(), ref.pack);
        if (!owner) {
            error = "the pack \"" + ref.pack + "\" of asset \"" + ref.asset + "\" is not loaded";
            return nullptr;
        }
    }
    const PackAssetInfo* info = owner->index_.Find(ref.asset);
    if (!info) {
        error = "the pack \"" + owner->PackName() + "\" has no asset \"" + ref.asset + "\"";
        return nullptr;
    }
    if (!ref.sprite.empty()) {
        for (auto* sprite : owner->LoadSprites(ref.asset)) {
            if (sprite->Name() == ref.sprite) return sprite;
        }
        error = "asset \"" + ref.asset + "\" has no sprite \"" + ref.sprite + "\"";
        return nullptr;
    }
    AssetType type = info->type;
    if (!ref.assetType.empty()) {
        auto wanted = ParseAssetType(ref.assetType);
        if (!wanted) {
            error = "unknown asset type \"" + ref.assetType + "\"";
            return nullptr;
        }
        type = *wanted;
    }
    // A template enters the cache after its build ends, so a loop would recurse without end. The
    // owner's list is searched, which also catches loops across packs: if A here needs B elsewhere
    // and B needs A, A is still listed in this pack.
    if (info->type == asset_types::Template &&
        std::find(owner->resolving_.begin(), owner->resolving_.end(), info->name) != owner->resolving_.end()) {
        error = "template \"" + info->name + "\" refers to itself through its references";
        return nullptr;
    }
    AssetObject* object = owner->LoadAsset(ref.asset, type);
    if (!object) error = "asset \"" + ref.asset + "\" of pack \"" + owner->PackName() + "\" cannot be loaded as " +
                         std::string(ToString(type));
    return object;
}

std::unique_ptr<AssetObject> AssetPack::BuildTemplate(const PackAssetInfo& info, std::vector<std::byte> data) {
    std::string problem;
    // The name stays listed while the decoder runs, where nested references are resolved, and is
    // removed on success and failure alike. Nested templates stack up in order.
    resolving_.push_back(info.name);
    auto built = DecodeTemplate(info.name, AsText(data), Resolver(), problem);
    resolving_.pop_back();
    if (!built) Log::Error(problem);
    return built;
}

std::unique_ptr<AssetObject> AssetPack::BuildMaterial(const PackAssetInfo& info, std::vector<std::byte> data) {
    std::string problem;
    auto built = DecodeMaterial(info.name, AsText(data), Resolver(), problem);
    if (!built) Problem(info.name, problem);
    return built;
}

// Takes no resolver, unlike templates and materials, so a mesh cannot refer to other assets.
std::unique_ptr<AssetObject> AssetPack::BuildMesh(const PackAssetInfo& info, std::vector<std::byte> data) {
    std::string problem;
    auto built = DecodeMesh(info.name, AsText(data), problem);
    if (!built) Problem(info.name, problem);
    return built;
}

// The callback holds a bare pointer to this pack and must not be called after Unload.
AssetResolver AssetPack::Resolver() {
    return [this](const TemplateValue& ref, std::string& error) { return ResolveReference(ref, error); };
}

}  // namespace engine
