/*
 * Lets Lua scripts load assets from a pack through the class Engine.AssetBundle. Loads by name
 * check that the pack contains the name, and a missing one gives a warning and an empty result
 * instead of an exception. Single and bulk loads then pass through AsScriptObject, which swaps an
 * encoded sound for its decoded clip. Those clips are held by DecodedSounds, outside the pack, so
 * unloading has to clear them as a separate step.
 */
#include "engine/audio/AudioAssetTypes.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/DecodedSounds.hpp"
#include "engine/core/Log.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/AudioAsset.hpp"
#include "engine/packs/PackAssetTypes.hpp"
#include "engine/packs/lua/PackBindings.hpp"
#include "engine/render/RenderAssetTypes.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/text/Font.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

namespace {

using engine::AssetPack;

// The class names scripts ask for, with or without "Engine.", and the kind of asset each
// reads. A clip is read as the pack's sound and decoded.
struct ScriptType {
    // Written without "Engine.", because TypeOfName strips that prefix before it compares.
    std::string_view name;
    engine::AssetType type;
};
// Also the source of the names listed in TypeOfName's error text, so a new row shows up there by
// itself. Two names may share a kind, as Texture and Texture2D do.
constexpr ScriptType kScriptTypes[] = {
    {"AudioClip", engine::asset_types::AudioClip}, {"Font", engine::asset_types::Font},
    {"Material", engine::asset_types::Material},   {"Mesh", engine::asset_types::Mesh},
    {"SceneTemplate", engine::asset_types::Template}, {"Sprite", engine::asset_types::Sprite},
    {"TextAsset", engine::asset_types::Text},       {"Texture", engine::asset_types::Texture},
    {"Texture2D", engine::asset_types::Texture},
};

// The prefix is cut once and the match is case-sensitive: "Engine.Texture2D" becomes "Texture2D"
// and gives the Texture kind, while "texture2d" throws std::invalid_argument.
engine::AssetType TypeOfName(std::string_view typeName) {
    constexpr std::string_view kModule = "Engine.";
    const std::string_view bare = typeName.starts_with(kModule) ? typeName.substr(kModule.size()) : typeName;
    for (const ScriptType& known : kScriptTypes) {
        if (known.name == bare) return known.type;
    }
    std::string message = "unknown asset type name \"" + std::string(typeName) + "\" (one of";
    for (const ScriptType& known : kScriptTypes) {
        message += ' ';
        message += known.name;
    }
    message += ')';
    throw std::invalid_argument(message);
}

void NotInPack(const AssetPack& pack, std::string_view name) {
    engine::Log::Warning("AssetBundle " + pack.PackName() + ": no asset \"" + std::string(name) + "\"");
}

// Scripts play clips, not encoded sounds: a sound comes as its decoded clip.
engine::Object* AsScriptObject(engine::AssetObject* asset) {
    // A null asset fails this cast too and is returned as null, so callers can pass a load result
    // straight in.
    auto* sound = dynamic_cast<engine::AudioAsset*>(asset);
    if (!sound) return asset;
    std::string problem;
    engine::AudioClip* clip = engine::DecodedSounds::ClipOf(*sound, problem);
    if (!clip) engine::Log::Error("sound \"" + sound->Name() + "\" does not decode: " + problem);
    return clip;
}

engine::Object* Load1(AssetPack& pack, const std::string& name) {
    if (!pack.Contains(name)) {
        NotInPack(pack, name);
        return nullptr;
    }
    return AsScriptObject(pack.LoadAsset(name));
}

engine::Object* Load2(AssetPack& pack, const std::string& name, const std::string& typeName) {
    // Resolved before the name is looked up, so a misspelled type throws even when the pack lacks
    // the asset.
    const engine::AssetType wanted = TypeOfName(typeName);
    if (!pack.Contains(name)) {
        NotInPack(pack, name);
        return nullptr;
    }
    const bool clip = wanted == engine::asset_types::AudioClip;
    // The pack is asked for Audio when the script wants an AudioClip, since the clip only comes
    // into being in AsScriptObject. A sound that fails to decode logs an error there and then the
    // warning below.
    engine::Object* found = AsScriptObject(pack.LoadAsset(name, clip ? engine::asset_types::Audio : wanted));
    if (!found) {
        engine::Log::Warning("AssetBundle " + pack.PackName() + ": asset \"" + name + "\" cannot be loaded as " + typeName);
    }
    return found;
}

// A sprite sheet's sprites, each under its own name (a texture gives its one sprite).
std::vector<engine::Object*> LoadSprites(AssetPack& pack, const std::string& name) {
    std::vector<engine::Object*> sprites;
    if (!pack.Contains(name)) {
        NotInPack(pack, name);
        return sprites;
    }
    for (engine::Sprite* sprite : pack.LoadSprites(name)) sprites.push_back(sprite);
    return sprites;
}

std::vector<engine::Object*> LoadAll(AssetPack& pack) {
    std::vector<engine::Object*> all;
    for (engine::AssetObject* asset : pack.LoadAllAssets()) {
        // Sounds that do not decode are left out, so the list can be shorter than the pack's and
        // holds no nulls.
        if (engine::Object* object = AsScriptObject(asset)) all.push_back(object);
    }
    return all;
}

// The pack is gone when Unload returns; with its objects went its sounds, and so their clips.
void Unload(AssetPack& pack, bool unloadAllLoadedObjects) {
    pack.Unload(unloadAllLoadedObjects);
    // Has to follow the unload: before it the sounds still exist, and their clips would be kept.
    engine::DecodedSounds::ForgetDead();
}

std::string Describe(const AssetPack& pack) { return "AssetBundle " + pack.PackName(); }

// Both loaders share the script name LoadAsset, with the type name as the optional second
// argument.
constexpr Member kMembers[] = {
    Property<&AssetPack::PackName>("name"),
    Method<&AssetPack::Contains>("Contains"),
    Method<&AssetPack::GetAllAssetNames>("GetAllAssetNames"),
    Method<&Load1, &Load2>("LoadAsset"),
    Method<&LoadSprites>("LoadSprites"),
    Method<&LoadAll>("LoadAllAssets"),
    Method<&Unload>("Unload"),
    ToString<&Describe>(),
    End(),
};

}  // namespace

void OpenAssetPack(LuaState& lua) { RegisterClass<AssetPack, engine::Object>(lua, "Engine", "AssetBundle", kMembers); }

}  // namespace engine::lua
