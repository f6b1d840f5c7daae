#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/packs/AssetDecoders.hpp"
#include "engine/packs/PackFormat.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PackArchive;
class Sprite;
struct TemplateValue;

// A loaded ".kbnd" asset pack. The engine owns every loaded pack until it is released with
// Unload; callers keep Handle<AssetPack> and see it die then. Assets are read from the pack's
// data when first asked for and shared by later requests for the same name and type.
//
// Two ways to release: Unload(true) destroys every object loaded from the pack; Unload(false)
// lets go of the pack's data but keeps those objects alive (they then live until
// AssetStore::UnloadUnusedAssets finds them unused). Main thread only.
class AssetPack : public Object {
public:
    // Null with `error` set when the bytes hold no pack: not a zip archive, no index or an
    // unreadable one, or an index naming entries the archive lacks. `source` names the pack in
    // log lines (its URL or path).
    static AssetPack* LoadFromMemory(std::vector<std::byte> bytes, std::string_view source, std::string* error = nullptr);
    static AssetPack* LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);

    static std::vector<AssetPack*> GetAllLoadedAssetPacks();
    // A loaded pack of that file name: one of the same folder first, else the latest loaded.
    static AssetPack* FindLoaded(std::string_view folder, std::string_view packName);
    static void UnloadAllAssetPacks(bool unloadAllObjects);

    ~AssetPack() override;

    const PackIndex& Index() const { return index_; }
    const std::string& PackName() const { return index_.name; }
    const std::string& Folder() const { return index_.folder; }
    const std::string& Source() const { return source_; }
    std::size_t DataSize() const;

    bool Contains(std::string_view assetName) const { return index_.Find(assetName) != nullptr; }
    std::vector<std::string> GetAllAssetNames() const;

    // The asset as its own type (a texture entry gives its texture). Null when the pack has no
    // such asset or its data cannot be read (an error line says why).
    AssetObject* LoadAsset(std::string_view assetName);
    // The asset as the given type: a texture entry also gives a sprite over the whole image; a
    // sprite sheet gives its texture or its first sprite; text and bytes entries give a text
    // asset either way. Null when the entry cannot serve that type.
    AssetObject* LoadAsset(std::string_view assetName, AssetType type);
    template <class T>
    T* LoadAsset(std::string_view assetName) {
        return dynamic_cast<T*>(LoadAsset(assetName, T::kType));
    }
    // The sprites of a sprite sheet, or the one sprite of a texture.
    std::vector<Sprite*> LoadSprites(std::string_view assetName);
    std::vector<AssetObject*> LoadAllAssets();

    // Releases the pack; `this` is gone when the call returns.
    void Unload(bool unloadAllLoadedObjects);

    // Resolves a template reference from this pack's point of view: this pack, or a loaded
    // dependency pack of that name. Null with `error` set when it cannot be found now.
    AssetObject* ResolveReference(const TemplateValue& ref, std::string& error);

private:
    AssetPack(PackIndex index, std::unique_ptr<PackArchive> archive, std::string source);

    AssetObject* Cached(const std::string& name, AssetType type) const;
    AssetObject* Remember(const std::string& name, AssetType type, std::unique_ptr<AssetObject> object);
    AssetObject* Build(const PackAssetInfo& info, AssetType type);
    std::unique_ptr<AssetObject> BuildTemplate(const PackAssetInfo& info, std::vector<std::byte> data);
    std::unique_ptr<AssetObject> BuildMaterial(const PackAssetInfo& info, std::vector<std::byte> data);
    std::unique_ptr<AssetObject> BuildMesh(const PackAssetInfo& info, std::vector<std::byte> data);
    AssetObject* BuildSheet(const PackAssetInfo& info);
    AssetResolver Resolver();
    std::optional<std::vector<std::byte>> ReadEntry(const PackAssetInfo& info, std::string_view entry);
    void Problem(std::string_view assetName, std::string_view message) const;

    PackIndex index_;
    std::unique_ptr<PackArchive> archive_;
    std::string source_;
    std::map<std::pair<std::string, AssetType>, InstanceId> loaded_;
    std::vector<InstanceId> owned_;  // everything loaded from this pack, sprites of sheets included
    std::vector<std::string> resolving_;  // templates being loaded, to refuse reference loops
};

}  // namespace engine
