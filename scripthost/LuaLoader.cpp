/*
 * Finds script text in asset packs and loads those packs on demand. A lookup goes to the base
 * loader first; on a miss the normalised script name gives a pack key, AddBundle reads that pack's
 * file into memory and registers it, and the lookup runs once more. Each registered pack is held
 * as a PackScripts object, whose destruction unloads the engine's pack.
 */
#include "scripthost/LuaLoader.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/AsciiCase.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/TextAsset.hpp"
#include "shell/AppConst.hpp"
#include "shell/Util.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace hub {

namespace {

// A loaded asset pack seen as a script pack. Releasing it unloads the pack and everything
// loaded from it (unless something else released the pack first).
class PackScripts : public engine::lua::ScriptPack {
public:
    explicit PackScripts(engine::AssetPack* pack) : pack_(pack) {}
    ~PackScripts() override {
        if (engine::AssetPack* pack = pack_.Get()) pack->Unload(true);
    }
    std::optional<std::string> ReadText(std::string_view assetName) override {
        engine::AssetPack* pack = pack_.Get();
        if (!pack || !pack->Contains(assetName)) return std::nullopt;
        auto* text = pack->LoadAsset<engine::TextAsset>(assetName);
        if (!text) return std::nullopt;
        return text->Text();
    }

private:
    // Asked anew on every use, because the pack can be released elsewhere while this object lives;
    // a null answer then means no text and no second unload.
    engine::Handle<engine::AssetPack> pack_;
};

// Nothing means the file could not be opened; an empty file still gives a buffer, of size 0.
std::optional<std::vector<std::byte>> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(raw.size());
    std::transform(raw.begin(), raw.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

}  // namespace

LuaLoader::LuaLoader() { SetBundleMode(AppConst::LuaBundleMode); }

LuaLoader::~LuaLoader() { ClearPacks(); }

std::string LuaLoader::KeyOf(std::string_view bundleName) {
    std::string key = engine::AsciiLower(bundleName);
    // Either part may be absent and is then left alone: "Lua/Lua_Comm.kbnd" is lower-cased, loses
    // 4 characters in front to become "lua_comm.kbnd", then 5 at the end to become "lua_comm".
    if (key.starts_with("lua/")) key.erase(0, 4);
    if (key.ends_with(".kbnd")) key.resize(key.size() - 5);
    return key;
}

void LuaLoader::AddBundle(std::string_view bundleName) {
    const std::string name = engine::AsciiLower(bundleName);
    std::error_code ec;
    std::filesystem::path path = Util::DataPath() + name;
    // The error_code form reports a missing or unreachable path as false instead of throwing,
    // which lets the second folder be tried.
    if (!std::filesystem::is_regular_file(path, ec)) {
        path = engine::Application::Folders().persistentData + "/" + name;
        if (!std::filesystem::is_regular_file(path, ec)) return;
    }
    auto bytes = ReadBytes(path);
    if (!bytes) {
        engine::Log::Error("LuaLoader: cannot read the script pack " + path.string());
        return;
    }
    std::string error;
    engine::AssetPack* pack = engine::AssetPack::LoadFromMemory(std::move(*bytes), path.string(), &error);
    if (!pack) {
        // A broken file must not cost the scripts of a pack that loaded before.
        engine::Log::Error("LuaLoader: the script pack " + path.string() + " cannot be loaded: " + error);
        return;
    }
    AddPack(KeyOf(bundleName), std::make_unique<PackScripts>(pack));
}

std::optional<std::string> LuaLoader::ReadZipFile(std::string_view fileName) {
    if (auto text = FileLoader::ReadZipFile(fileName)) return text;
    const auto name = Normalise(fileName);
    if (!name) return std::nullopt;
    const std::string key = PackKeyFor(*name);
    // With the pack already registered the miss stands, and the file is not read again. A pack
    // that could not be loaded stays unregistered, so the next miss tries it again.
    if (HasPack(key)) return std::nullopt;
    // Sub-app scripts in folders of their own reach the runtime this way.
    AddBundle("lua/" + key + ".kbnd");
    return FileLoader::ReadZipFile(*name);
}

}  // namespace hub
