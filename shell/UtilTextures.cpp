/*
 * Loads image files into textures, writes textures as PNG and copies render textures into ordinary
 * ones. New textures are created in the asset store, and the caller gets a plain pointer to them.
 * Both save calls end in WritePng, which leaves the file work to Util::WriteBytes.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "shell/Util.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace hub {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, which LoadTexture2D passes on to LoadImage
// like any other content.
std::vector<std::byte> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

void WritePng(std::string_view path, const engine::Texture& texture) {
    const auto png = texture.EncodeToPNG();
    // An empty encoding stops here, so a file already at that path keeps its content.
    if (png.empty()) {
        engine::Log::Error("SaveTexture2D: " + texture.Name() + " is not readable; nothing written to " + std::string(path));
        return;
    }
    Util::WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
}

}  // namespace

engine::Texture* Util::LoadTexture2D(std::string_view relativePath, bool readOnly) {
    const auto& folders = engine::Application::Folders();
    // Persistent data is searched first, so a file there takes precedence over one of the same
    // name in the content folder.
    for (const std::string& root : {folders.persistentData, folders.content}) {
        const fs::path path = fs::path(root + "/" + std::string(relativePath));
        std::error_code ignored;
        if (!fs::is_regular_file(path, ignored)) continue;
        auto& texture = engine::AssetStore::Create<engine::Texture>(path.filename().string(), 2, 2);
        std::string error;
        if (!texture.LoadImage(ReadAll(path), &error)) {
            engine::Log::Error("LoadTexture2D: " + path.string() + " is no image: " + error);
            // The texture was created before decoding, so it has to leave the store again. The
            // search also ends here: a bad image in the first folder is not replaced by one from
            // the second.
            engine::AssetStore::Destroy(texture.GetInstanceId());
            return nullptr;
        }
        // Comes after LoadImage. WritePng treats a texture it cannot encode as unreadable and
        // writes nothing for it.
        if (readOnly) texture.MakeNoLongerReadable();
        return &texture;
    }
    return nullptr;
}

void Util::SaveTexture2D(std::string_view path, const engine::Texture* texture) {
    if (texture) WritePng(path, *texture);
}

engine::Texture* Util::RenderTextureToTexture2D(engine::RenderTexture* renderTexture, const engine::Rect& rect) {
    if (!renderTexture) return nullptr;
    engine::RenderTexture::SetActive(renderTexture);
    // Rounds to whole pixels but never below 1: a width of 0.4 rounds to 0 and becomes 1.
    const int width = std::max(1, static_cast<int>(std::lround(rect.width)));
    const int height = std::max(1, static_cast<int>(std::lround(rect.height)));
    auto& texture = engine::AssetStore::Create<engine::Texture>(renderTexture->Name(), width, height);
    renderTexture->CopyRectTo(rect, texture);
    // Leaves no render texture active, whichever one was active before the call.
    engine::RenderTexture::SetActive(nullptr);
    return &texture;
}

void Util::Enable(engine::Renderer* renderer, bool enabled) {
    if (renderer) renderer->SetEnabled(enabled);
}

void Util::SaveRenderTexture(std::string_view path, engine::RenderTexture* renderTexture) {
    if (!renderTexture) return;
    const engine::Rect whole(0, 0, static_cast<float>(renderTexture->Width()), static_cast<float>(renderTexture->Height()));
    engine::Texture* copy = RenderTextureToTexture2D(renderTexture, whole);
    WritePng(path, *copy);
    // The copy exists just for encoding; without this, each save would leave another texture in
    // the store.
    engine::AssetStore::Destroy(copy->GetInstanceId());
}

}  // namespace hub
