#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/packs/FolderManifest.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/packs/PackFormat.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hub {

// What a built pack offers to references from other packs.
struct PackCatalogEntry {
    std::string name;    // "comm.kbnd"
    std::string folder;  // "mainapp"
    std::vector<std::string> dependencies;
    std::map<std::string, engine::AssetType> assets;
    std::map<std::string, std::set<std::string>> sprites;  // sprite names by sheet (or texture) asset
};

// The packs a build knows so far, by folder and file name.
class PackCatalog {
public:
    void Add(PackCatalogEntry entry);
    const PackCatalogEntry* Find(const std::string& folder, const std::string& name) const;
    // Reads the index (and sheet sprite names) of a built pack; throws BuildError.
    static PackCatalogEntry Read(const std::filesystem::path& packFile);

private:
    std::map<std::pair<std::string, std::string>, PackCatalogEntry> entries_;
};

// The optional "pack.json" of a pack folder.
struct PackSettings {
    std::vector<std::string> dependencies;  // file names of packs of the same folder
    struct SpriteSettings {
        engine::Vector2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = 100.0f;
        engine::Vector4 border{0.0f, 0.0f, 0.0f, 0.0f};  // left, bottom, right, top, in pixels
    };
    std::map<std::string, SpriteSettings> sprites;  // by texture asset name

    static PackSettings Read(const std::filesystem::path& packFolder);  // throws BuildError
};

// A script named by a template field ("luaPath"), checked once every script of a release is known.
struct ScriptUse {
    std::string where;   // the template file, the object and the component
    std::string script;  // the field's value as written
};

struct BuiltPack {
    engine::PackIndex index;
    std::vector<std::byte> bytes;
    PackCatalogEntry catalog;
    std::vector<ScriptUse> scripts;
};

// Builds ".kbnd" packs. Each throws BuildError naming the file (and field) at fault.
class PackBuilder {
public:
    // A pack from a folder of assets, typed by extension (docs/content-format.md). References of
    // templates and materials are checked against the pack itself and the packs of `known`
    // that `settings.dependencies` reach; component types and fields against the registry.
    static BuiltPack Build(const std::filesystem::path& source, const std::string& packName,
                           const std::string& packFolder, const PackSettings& settings, const PackCatalog& known);

    // A script pack: the given ".lua" files (relative to `luaRoot`, all in one folder), each
    // stored as the text asset file name + ".bytes". The scripts' syntax is checked.
    static BuiltPack BuildScripts(const std::filesystem::path& luaRoot, const std::vector<std::string>& files,
                                  const std::string& packName, const std::string& packFolder);

    // A folder's manifest pack, named after the folder.
    static BuiltPack BuildManifest(const std::string& folder, const engine::FolderManifest::DependencyMap& dependencies);

    // The script pack file name of a script folder ("" gives "lua.kbnd", "Comm/UI" "lua_comm_ui.kbnd").
    static std::string ScriptPackName(const std::string& scriptFolder);
};

// All dependencies of each pack, a pack's own before it; throws BuildError on a cycle or an
// unknown name. `where` names the file that declares a pack's dependencies.
engine::FolderManifest::DependencyMap ResolveDependencies(
    const std::map<std::string, std::vector<std::string>>& direct, const std::function<std::string(const std::string&)>& where,
    const std::set<std::string>& external = {});

}  // namespace hub
