/*
 * Implements the helpers that give script tests their packs and let them observe the result.
 * Scripts are packed either directly as a zip with an index or through the content build tool, and
 * both ways put the pack in the folder LuaPacksFolder names. Once a runtime runs the recorder
 * script, Calls reads back what the scripts recorded, while LogIndex and LoadedPackNames inspect
 * the log and the loaded packs.
 */
#include "tests/scripthost/ScriptHostFixture.hpp"

#include "engine/packs/AssetPack.hpp"
#include "engine/packs/PackFormat.hpp"
#include "tools/hubpack/PackBuilder.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <filesystem>

namespace hub::test {

std::string ScriptHostFixture::LuaPacksFolder() const { return (temp / "data" / "lua").string(); }

// The file name derives from the folder alone, so a second call for the same folder targets the
// same pack; tests use this to swap scripts before the runtime starts.
void ScriptHostFixture::WriteScriptPack(const std::string& folder, const std::map<std::string, std::string>& scripts) {
    engine::PackIndex index;
    index.name = PackBuilder::ScriptPackName(folder);
    index.folder = "lua";
    ZipBuilder zip;
    for (const auto& [name, source] : scripts) {
        engine::PackAssetInfo info;
        // The asset name is what a lookup uses, the file is its place inside the zip: "Hero"
        // becomes "Hero.lua.bytes" stored at "assets/Hero.lua".
        info.name = name + ".lua.bytes";
        info.type = engine::asset_types::Text;
        info.file = "assets/" + name + ".lua";
        index.assets.push_back(info);
        zip.AddText(info.file, source);
    }
    // The index is added after the loop because it must list each asset.
    zip.AddText(std::string(engine::kPackIndexEntry), engine::WritePackIndex(index));
    std::filesystem::create_directories(LuaPacksFolder());
    zip.Write(std::filesystem::path(LuaPacksFolder()) / index.name);
}

void ScriptHostFixture::BuildScriptPack(const std::string& folder, const std::map<std::string, std::string>& scripts) {
    const auto source = temp / "lua-src";
    std::vector<std::string> files;
    for (const auto& [name, text] : scripts) {
        // Script "Main" of folder "Comm" becomes "Comm/Main.lua"; with an empty folder it is
        // "Main.lua".
        const std::string relative = (folder.empty() ? "" : folder + "/") + name + ".lua";
        WriteFile(source / relative, text);
        files.push_back(relative);
    }
    const std::string packName = PackBuilder::ScriptPackName(folder);
    auto built = PackBuilder::BuildScripts(source, files, packName, "lua");
    std::filesystem::create_directories(LuaPacksFolder());
    WriteBinary(std::filesystem::path(LuaPacksFolder()) / packName, built.bytes);
}

std::string ScriptHostFixture::Calls() {
    // A missing `calls` list counts as empty and gives "". If the chunk itself fails, the marker
    // text keeps that from looking like an empty list.
    if (!Run("joinedCalls = table.concat(calls or {}, ',')")) return "<no runtime>";
    return Global<std::string>("joinedCalls");
}

std::string ScriptHostFixture::RecorderMain(const std::string& extra) {
    // Counting with select('#', ...) includes nil arguments, so Record('x', nil) is stored as "x
    // nil" instead of being cut short.
    return R"lua(
calls = {}
function Record(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, ' ')
end
)lua" + extra;
}

// Returning a position rather than a yes or no lets a test compare the order of two log lines.
int ScriptHostFixture::LogIndex(std::string_view fragment) const {
    const auto texts = log.Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> ScriptHostFixture::LoadedPackNames() {
    std::vector<std::string> names;
    for (const engine::AssetPack* pack : engine::AssetPack::GetAllLoadedAssetPacks()) names.push_back(pack->PackName());
    return names;
}

}  // namespace hub::test
