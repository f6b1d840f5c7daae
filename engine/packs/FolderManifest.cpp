/*
 * Reads and writes the JSON manifest that maps each pack of a folder to the packs it depends on.
 * Parse checks format, version and structure before it returns a map, and any failure gives an
 * error text and no partial result. Write produces the same layout from a map, and the lookups
 * answer from the map an instance holds.
 */
#include "engine/packs/FolderManifest.hpp"

#include "engine/packs/PackJson.hpp"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
constexpr std::string_view kFormat = "kbnd-manifest";
constexpr int kVersion = 1;
}  // namespace

// Returns the list as stored, without following the dependencies of those dependencies. An unknown
// pack gives an empty list, the same as a pack that needs nothing.
std::vector<std::string> FolderManifest::GetAllDependencies(std::string_view packFile) const {
    auto it = dependencies_.find(packFile);
    return it == dependencies_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> FolderManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, deps] : dependencies_) names.push_back(name);
    return names;
}

std::optional<FolderManifest::DependencyMap> FolderManifest::Parse(std::string_view json, std::string& error) {
    nlohmann::json document;
    std::string problem;
    if (!ParsePackJson(json, document, problem) || !document.is_object()) {
        error = "the manifest is not a JSON object" + (problem.empty() ? std::string() : ": " + problem);
        return std::nullopt;
    }
    if (JsonStringMember(document, "format") != kFormat) {
        error = "the manifest's \"format\" is not \"" + std::string(kFormat) + "\"";
        return std::nullopt;
    }
    const auto version = document.contains("version") ? JsonInt64(document["version"]) : std::nullopt;
    // With kVersion at 1, a version of 1 is accepted and 2 is refused, so a newer layout is not
    // misread.
    if (!version || *version > kVersion) {
        error = "the manifest's \"version\" is missing or newer than " + std::to_string(kVersion);
        return std::nullopt;
    }
    const auto packs = document.find("packs");
    if (packs == document.end() || !packs->is_object()) {
        error = "the manifest has no \"packs\" object";
        return std::nullopt;
    }
    DependencyMap map;
    for (const auto& [name, deps] : packs->items()) {
        if (!deps.is_array()) {
            error = "the dependencies of \"" + name + "\" are not an array";
            return std::nullopt;
        }
        // Creates the entry even for an empty array, so {"a": [], "b": ["a"]} yields both names in
        // GetAllAssetBundles.
        auto& list = map[name];
        for (const auto& dep : deps) {
            if (!dep.is_string()) {
                error = "a dependency of \"" + name + "\" is not a string";
                return std::nullopt;
            }
            list.push_back(dep.get<std::string>());
        }
    }
    return map;
}

std::string FolderManifest::Write(const DependencyMap& dependencies) {
    // Starts as an object so that an empty map is written as {} and not null, which Parse would
    // refuse. ordered_json keeps insertion order, so format and version come before the packs.
    nlohmann::ordered_json packs = nlohmann::ordered_json::object();
    for (const auto& [name, deps] : dependencies) packs[name] = deps;
    nlohmann::ordered_json document;
    document["format"] = kFormat;
    document["version"] = kVersion;
    document["packs"] = std::move(packs);
    return document.dump(2) + "\n";
}

}  // namespace engine
