/*
 * Exposes the resource manager, its Asset records, two enums and three callback types to Lua.
 * Small free functions stand between the binder and the manager where a C++ method has several
 * forms, so that one Lua name can list several signatures. A script call enters through the
 * kManager table, goes through such a wrapper to the manager, and results come back as asset
 * records or through the callbacks passed in. OpenResManager does the registration; the tables do
 * nothing until it runs.
 */
#include "assets/ResManager.hpp"
#include "engine/lua/Binder.hpp"
#include "scripthost/ProgramBindings.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hub {

using namespace engine::lua;

namespace {

using Asset = ResManager::Asset;
using AssetRef = ResManager::AssetRef;
using AssetPath = ResManager::AssetPath;
using AssetType = ResManager::AssetType;

// Bytes travel as Lua strings.
std::string ToText(const std::vector<std::byte>& bytes) {
    // The length is passed explicitly, so a zero byte does not end the string: the bytes 61 00 62
    // arrive in Lua as three bytes, not one. Binary assets depend on this.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string ReverseBytes(const std::string& text) {
    // The text is copied into a byte vector first, so the string that came from Lua is left
    // unchanged and the result is a new string.
    std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(text.data()),
                                 reinterpret_cast<const std::byte*>(text.data()) + text.size());
    return ToText(ResManager::ReverseBytes(bytes));
}

ResManager* Instance() { return ResManager::Instance(); }
// Takes no manager and is bound with Function, so a script can ask this without holding an
// instance.
bool IsInited() { return ResManager::IsInited(); }

// The wrappers take callbacks by value and move them on, so the manager receives them without
// another copy. This short form passes no failure callback; a script that must react to a failed
// load uses the form with two callbacks.
void LoadAsset1(ResManager& m, const AssetRef& a, ResManager::AssetCallback done) { m.LoadAsset(a, std::move(done)); }
void LoadAsset2(ResManager& m, const AssetRef& a, ResManager::AssetCallback done, ResManager::AssetCallback failed) {
    m.LoadAsset(a, std::move(done), std::move(failed));
}
void LoadGroup1(ResManager& m, std::vector<AssetRef> group, ResManager::GroupCallback done) {
    m.LoadGroup(std::move(group), std::move(done));
}
// Progress comes after done here, while the second callback of LoadAsset is the failure one. The
// two signatures look alike in Lua but their last arguments mean different things.
void LoadGroup2(ResManager& m, std::vector<AssetRef> group, ResManager::GroupCallback done,
                ResManager::ProgressCallback progress) {
    m.LoadGroup(std::move(group), std::move(done), std::move(progress));
}
// The form without a path leaves that choice to the manager. Scripts that keep the same url under
// several AssetPath values should pass the path, here and in the dispose and keep calls below.
AssetRef GetAsset1(const ResManager& m, const std::string& url) { return m.GetAsset(url); }
AssetRef GetAsset2(const ResManager& m, const std::string& url, AssetPath path) { return m.GetAsset(url, path); }
void DisposeRecord(ResManager& m, const AssetRef& a) { m.DisposeAsset(a); }
void DisposeUrl(ResManager& m, const std::string& url) { m.DisposeAsset(url); }
void DisposeUrlPath(ResManager& m, const std::string& url, AssetPath path) { m.DisposeAsset(url, path); }
void RemoveKeep1(ResManager& m, const std::string& url) { m.RemoveAssetDontDispose(url); }
void RemoveKeep2(ResManager& m, const std::string& url, AssetPath path) { m.RemoveAssetDontDispose(url, path); }
void DisposeAll0(ResManager& m) { m.DisposeAll(); }
void DisposeAll1(ResManager& m, bool containCache) { m.DisposeAll(containCache); }
void LoadTexture(ResManager& m, const std::string& url, std::function<void(engine::Texture*)> done) {
    m.LoadTexture2DFromStreamingAsset(url, std::move(done));
}
// The failure callback sits behind async and readOnly, so a script that wants one has to give both
// flags too. Texture loading is listed with two arguments or with all six, and with nothing in
// between.
void LoadTextureFull(ResManager& m, const std::string& url, std::function<void(engine::Texture*)> done, bool async,
                     bool readOnly, std::function<void(const std::string&)> failed, bool useSearchPath) {
    m.LoadTexture2DFromStreamingAsset(url, std::move(done), async, readOnly, std::move(failed), useSearchPath);
}
void LoadSprite(ResManager& m, const std::string& url, std::function<void(engine::Sprite*)> done, engine::Vector2 pivot) {
    m.LoadSpriteFromStreamingAsset(url, std::move(done), pivot);
}
// The order differs from the texture form: pivot comes third, and there is no readOnly flag before
// the failure callback. Arguments cannot be carried over from one call to the other by position.
void LoadSpriteFull(ResManager& m, const std::string& url, std::function<void(engine::Sprite*)> done,
                    engine::Vector2 pivot, bool async, std::function<void(const std::string&)> failed,
                    bool useSearchPath) {
    m.LoadSpriteFromStreamingAsset(url, std::move(done), pivot, async, std::move(failed), useSearchPath);
}

// Method entries work on a manager object, while Function and StaticProperty entries need none.
// There is no New entry; scripts get the manager from Instance. End() closes the list and has to
// stay last.
constexpr Member kManager[] = {
    Function<&IsInited>("IsInited"),
    Method<&LoadGroup1, &LoadGroup2>("LoadGroup"),
    Method<&LoadAsset1, &LoadAsset2>("LoadAsset"),
    Method<&GetAsset1, &GetAsset2>("GetAsset"),
    Method<&DisposeRecord, &DisposeUrl, &DisposeUrlPath>("DisposeAsset"),
    Method<&RemoveKeep1, &RemoveKeep2>("RemoveAssetDontDispose"),
    Method<&ResManager::RemoveFailedAsset>("RemoveFailedAsset"),
    Method<&ResManager::ClearFailedAssets>("ClearFailedAssets"),
    Method<&DisposeAll0, &DisposeAll1>("DisposeAll"),
    Function<&ReverseBytes>("ReverseBytes"),
    Method<&LoadSprite, &LoadSpriteFull>("LoadSpriteFromStreamingAsset"),
    Method<&LoadTexture, &LoadTextureFull>("LoadTexture2DFromStreamingAsset"),
    Field<&ResManager::searchPath>("searchPath"),
    Field<&ResManager::disposeAssetsOnSceneLoad>("disposeAssetsOnSceneLoad"),
    Field<&ResManager::priorityLoadEncrypted>("priorityLoadEncrypted"),
    Field<&ResManager::maxLoadingCount>("maxLoadingCount"),
    Field<&ResManager::debug>("debug"),
    StaticProperty<&ResManager::streamingAssetPath>("streamingAssetPath"),
    StaticProperty<&ResManager::persistentDataPath>("persistentDataPath"),
    StaticProperty<&ResManager::temporaryCachePath>("temporaryCachePath"),
    StaticProperty<&Instance>("Instance"),
    End(),
};

std::optional<std::string> Bytes(const Asset& a) {
    // Unset bytes give no value, while a buffer that is present but empty gives an empty string,
    // so a script can tell the two apart. Every read copies the whole buffer; scripts should keep
    // the result rather than read the property in a loop.
    if (!a.bytes) return std::nullopt;
    return ToText(*a.bytes);
}
engine::Sprite* SpriteOf(Asset& a) { return a.sprite(); }

// The constructor forms grow from the left: nothing, then text and type, then a path, then a flag.
// The flag therefore cannot be given without a path. The bytes, sprite and pathName entries are
// computed by a function call, unlike the plain fields.
constexpr Member kAsset[] = {
    New<MakeShared<Asset>, MakeShared<Asset, std::string, AssetType>, MakeShared<Asset, std::string, AssetType, AssetPath>,
        MakeShared<Asset, std::string, AssetType, AssetPath, bool>>(),
    Method<&Asset::CreateSprite>("CreateSprite"),
    Method<&Asset::Dispose>("Dispose"),
    Field<&Asset::url>("url"),
    Field<&Asset::type>("type"),
    Field<&Asset::path>("path"),
    ReadOnlyField<&Asset::sprites>("sprites"),
    Field<&Asset::texture>("texture"),
    Field<&Asset::audioClip>("audioClip"),
    Field<&Asset::text>("text"),
    Property<&Bytes>("bytes"),
    Field<&Asset::meshType>("meshType"),
    Field<&Asset::textureReadonly>("textureReadonly"),
    Field<&Asset::warpMode>("warpMode"),
    Field<&Asset::useSearchPath>("useSearchPath"),
    Field<&Asset::cached>("cached"),
    Property<&SpriteOf>("sprite"),
    Property<&Asset::pathName>("pathName"),
    End(),
};

// The numbers are written by hand, not taken from the C++ enum, so a change to that enum has to be
// repeated here. The empty entry ends the list.
constexpr EnumValue kAssetPath[] = {
    {"StreamingAssets", 0}, {"Resources", 1}, {"PersistentData", 2}, {"TemporaryCache", 3}, {},
};
constexpr EnumValue kAssetType[] = {
    {"Sprite", 0}, {"Texture2D", 1}, {"Sprites", 2}, {"AudioClip", 3}, {"Text", 4}, {"Bytes", 5}, {},
};

}  // namespace

// The nested types are registered under the manager's full name, so scripts find them below
// ResManager. The three delegates are the callback types that LoadGroup and LoadAsset take.
void OpenResManager(LuaState& lua) {
    RegisterClass<ResManager, engine::Behaviour>(lua, "PuloUtils", "ResManager", kManager);
    RegisterClass<Asset>(lua, "PuloUtils.ResManager", "Asset", kAsset);
    RegisterEnum<AssetPath>(lua, "PuloUtils.ResManager", "AssetPath", kAssetPath);
    RegisterEnum<AssetType>(lua, "PuloUtils.ResManager", "AssetType", kAssetType);
    RegisterDelegate<ResManager::GroupCallback>(lua, "System", "Action_PuloUtils_ResManager_Assets");
    RegisterDelegate<ResManager::ProgressCallback>(lua, "System", "Action_PuloUtils_ResManager_Assets_float");
    RegisterDelegate<ResManager::AssetCallback>(lua, "System", "Action_PuloUtils_ResManager_Asset");
}

}  // namespace hub
