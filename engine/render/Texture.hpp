#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Color32.hpp"
#include "engine/render/RenderAssetTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// An RGBA image, 8 bits per channel, rows from the bottom up (row 0 is the image's lowest
// row, as texture coordinates count). A texture that is not readable keeps its pixels for
// drawing but refuses to hand them out, as a GPU-only texture would.
class Texture : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Texture;

    // Images come from packs and downloads: LoadImage refuses, from the header alone, any image
    // larger than these before it decodes anything.
    struct DecodeLimits {
        int maxWidth = 8192;
        int maxHeight = 8192;
        std::size_t maxPixels = std::size_t{16} << 20;  // 64 MiB of RGBA
    };
    static DecodeLimits GetDecodeLimits();
    static void SetDecodeLimits(const DecodeLimits& limits);

    Texture(std::string name, int width, int height);
    Texture(std::string name, int width, int height, std::vector<Color32> pixels);

    AssetType Type() const override { return asset_types::Texture; }

    // Decodes PNG, JPEG, BMP, TGA or GIF bytes and takes their size and pixels. False (and the
    // texture unchanged) when the bytes are no such image or one beyond the decode limits;
    // `error` then says why.
    bool LoadImage(std::span<const std::byte> encoded, std::string* error = nullptr);
    // PNG bytes of the image; empty when the texture is not readable.
    std::vector<std::byte> EncodeToPNG() const;

    int Width() const { return width_; }
    int Height() const { return height_; }

    bool IsReadable() const { return readable_; }
    // Once not readable a texture stays so.
    void MakeNoLongerReadable() { readable_ = false; }

    // Pixel access; empty / clear colour when not readable or out of range.
    std::span<const Color32> GetPixels32() const;
    Color32 GetPixel(int x, int y) const;
    bool SetPixel(int x, int y, Color32 colour);
    bool SetPixels32(std::span<const Color32> pixels);
    // A new size, with `pixels` when they fill it and the clear colour otherwise (a glyph atlas
    // grows this way and keeps its handle). False when not readable.
    bool Reinitialize(int width, int height, std::span<const Color32> pixels = {});

    // Drawing side: the pixels even when not readable, and a count of changes so a back-end
    // uploads again only after one.
    std::span<const Color32> PixelsForDrawing() const { return {pixels_.get(), PixelCount()}; }
    std::uint64_t Version() const { return version_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

private:
    // Pixels as the decoder hands them over (freed by its own call), or allocated here.
    using PixelStorage = std::unique_ptr<Color32[], void (*)(void*)>;
    static PixelStorage Allocate(std::size_t count);

    std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    int width_;
    int height_;
    PixelStorage pixels_;
    bool readable_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace engine
