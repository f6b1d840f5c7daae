/*
 * Finds the text of a script by name, in loose files first and then, in bundle mode, in a pack. A
 * name is normalised to a relative path ending in ".lua"; the loose search joins that path to each
 * folder, while the pack search splits it into a pack key made from the folder and an asset name
 * made from the rest. Search paths, packs and the bundle switch may change between reads, since
 * nothing found is cached.
 */
#include "engine/core/AsciiCase.hpp"
#include "engine/lua/FileLoader.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::lua {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

FileLoader::~FileLoader() = default;

void FileLoader::AddSearchPath(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // Paths are kept in the order they were added, which is also the search order; adding one
    // again does not move it.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), folder) == searchPaths_.end()) {
        searchPaths_.push_back(std::move(folder));
    }
}

void FileLoader::RemoveSearchPath(std::string_view folder) { std::erase(searchPaths_, std::string(folder)); }

void FileLoader::AddPack(std::string key, std::unique_ptr<ScriptPack> pack) {
    // The old pack goes before the new one takes its place.
    packs_.erase(key);
    // A null pack therefore just removes the one registered under that key.
    if (pack) packs_.emplace(std::move(key), std::move(pack));
}

bool FileLoader::HasPack(std::string_view key) const { return packs_.find(key) != packs_.end(); }

void FileLoader::ClearPacks() {
    // The packs are destroyed when the local map goes out of scope, by which time the member map
    // is already empty.
    auto packs = std::move(packs_);
    packs_.clear();
}

ScriptPack* FileLoader::FindPack(std::string_view key) const {
    auto it = packs_.find(key);
    return it == packs_.end() ? nullptr : it->second.get();
}

std::optional<std::string> FileLoader::Normalise(std::string_view fileName) {
    std::string name(fileName);
    std::replace(name.begin(), name.end(), '\\', '/');
    // A colon is refused anywhere in the name, which rules out drive letters such as "C:".
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return std::nullopt;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // Whole segments are compared, so "a..b" passes while "a/../b" does not.
        if (part == ".." || part == ".") return std::nullopt;
    }
    if (name.back() == '/') return std::nullopt;
    if (!EndsWith(name, ".lua")) name += ".lua";
    return name;
}

std::string FileLoader::FolderOf(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash));
}

std::string FileLoader::PackKeyFor(std::string_view fileName) {
    std::string folder = FolderOf(fileName);
    if (folder.empty()) return "lua";
    std::replace(folder.begin(), folder.end(), '/', '_');
    return "lua_" + AsciiLower(folder);
}

std::string FileLoader::AssetNameFor(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    std::string name(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
    if (!EndsWith(name, ".lua")) name += ".lua";
    return name + ".bytes";
}

std::optional<std::string> FileLoader::ReadLoose(const std::string& fileName) const {
    for (const auto& folder : searchPaths_) {
        const std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::error_code ec;
        // The error_code overload keeps a file system error from throwing; the folder then counts
        // as not having the file.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

std::optional<std::string> FileLoader::ReadFile(std::string_view fileName) {
    auto name = Normalise(fileName);
    if (!name) return std::nullopt;
    if (auto text = ReadLoose(*name)) return text;
    if (!bundleMode_) return std::nullopt;
    return ReadZipFile(*name);
}

std::optional<std::string> FileLoader::ReadZipFile(std::string_view fileName) {
    // ReadFile passes a name that is already normalised, which comes out unchanged; direct callers
    // need this step.
    auto name = Normalise(fileName);
    if (!name) return std::nullopt;
    ScriptPack* pack = FindPack(PackKeyFor(*name));
    if (!pack) return std::nullopt;
    return pack->ReadText(AssetNameFor(*name));
}

}  // namespace engine::lua
