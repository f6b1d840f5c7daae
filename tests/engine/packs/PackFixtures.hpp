#pragma once

#include "engine/math/Color32.hpp"
#include "engine/packs/AssetPack.hpp"
#include "tests/support/TempDir.hpp"
#include "tools/hubpack/PackBuilder.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hub::test {

// PNG bytes of a width x height image whose pixel (x, y) (from the bottom left) is
// (x * 10, y * 10, 200, 255).
std::string GradientPng(int width, int height);
// A short mono 16-bit WAV file.
std::string TinyWav();

// Writes files (relative path -> content) below a folder.
void WriteTree(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& files);

// Builds a pack from a folder of assets the way hubpack does, checking references against
// the packs already in `catalog` (which then holds this one too).
std::vector<std::byte> BuildPack(const std::filesystem::path& source, const std::string& packName,
                                 const std::string& packFolder, PackCatalog& catalog);
// A folder manifest pack.
std::vector<std::byte> BuildManifestPack(const std::string& folder,
                                         const engine::FolderManifest::DependencyMap& dependencies);

std::string AsString(const std::vector<std::byte>& bytes);
std::vector<std::byte> AsBytes(std::string_view text);

}  // namespace hub::test

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"

namespace hub::test {

// A component with one field of each kind templates fill, recording what it saw at creation.
class TemplateProbe : public engine::Behaviour {
public:
    int count = 0;
    double speed = 0.0;
    bool flag = false;
    std::string label;
    engine::Handle<engine::Texture> texture;
    engine::Handle<engine::Sprite> sprite;
    engine::Handle<engine::SceneObject> target;
    engine::Handle<engine::Component> partner;

    int countAtCreate = -1;
    int created = 0;
    void OnCreate() override {
        countAtCreate = count;
        ++created;
    }
};

// Registers TemplateProbe (and nothing else) as "TemplateProbe"; safe to call repeatedly.
void RegisterProbeTypes();

// A pack written directly, index and all, without the builder's checks: for data the
// builder would refuse.
std::vector<std::byte> RawPack(const engine::PackIndex& index, const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace hub::test
