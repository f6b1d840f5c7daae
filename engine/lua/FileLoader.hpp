#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::lua {

// A container of scripts (an asset pack whose text assets are scripts).
class ScriptPack {
public:
    virtual ~ScriptPack() = default;
    // The text of the asset of that name ("Main.lua.bytes"), or nothing.
    virtual std::optional<std::string> ReadText(std::string_view assetName) = 0;
};

// Where the state's require, dofile and loadfile find script text: loose files under the
// search paths first, then (in bundle mode) script packs by key.
//
// Pack naming: a script "Folder/Sub/Name" lives in the pack of key "lua_folder_sub" (the folder
// with "/" turned into "_", lower-cased; "lua" for scripts at the top level) as the text asset
// "Name.lua.bytes" (".lua" is not doubled).
class FileLoader {
public:
    FileLoader() = default;
    virtual ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    void AddSearchPath(std::string folder);
    void RemoveSearchPath(std::string_view folder);
    const std::vector<std::string>& SearchPaths() const { return searchPaths_; }

    void SetBundleMode(bool on) { bundleMode_ = on; }
    bool BundleMode() const { return bundleMode_; }

    // Registers a pack under its key, replacing (and releasing) an earlier pack of that key.
    void AddPack(std::string key, std::unique_ptr<ScriptPack> pack);
    bool HasPack(std::string_view key) const;
    std::size_t PackCount() const { return packs_.size(); }
    // Releases every pack.
    void ClearPacks();

    // The text of a script ("Comm/Main.lua" or "Comm/Main"); nothing when it is nowhere or
    // the name is not a relative path inside the script tree.
    virtual std::optional<std::string> ReadFile(std::string_view fileName);
    // The pack lookup alone.
    virtual std::optional<std::string> ReadZipFile(std::string_view fileName);

    // "Comm/Main" -> "Comm/Main.lua"; nothing for absolute paths, ".." segments or empty names.
    static std::optional<std::string> Normalise(std::string_view fileName);
    // "Comm/Sub/Main.lua" -> "lua_comm_sub"; "Main.lua" -> "lua".
    static std::string PackKeyFor(std::string_view fileName);
    // "Comm/Main.lua" -> "Main.lua.bytes".
    static std::string AssetNameFor(std::string_view fileName);
    // The folder part, "" at the top level.
    static std::string FolderOf(std::string_view fileName);

protected:
    ScriptPack* FindPack(std::string_view key) const;

private:
    std::optional<std::string> ReadLoose(const std::string& fileName) const;

    std::vector<std::string> searchPaths_;
    std::map<std::string, std::unique_ptr<ScriptPack>, std::less<>> packs_;
    bool bundleMode_ = false;
};

}  // namespace engine::lua
