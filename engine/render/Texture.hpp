#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/math/Color32.hpp"
#include "engine/render/RenderAssetTypes.hpp"

#include <cstddef>
#include <cstdint>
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

    Texture(std::string name, int width, int height);
    Texture(std::string name, int width, int height, std::vector<Color32> pixels);

    AssetType Type() const override { return asset_types::Texture; }

    // Decodes PNG, JPEG, BMP, TGA or GIF bytes and takes their size and pixels. False (and the
    // texture unchanged) when the bytes are no image; `error` then says why.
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

    // Drawing side: the pixels even when not readable, and a count of changes so a back-end
    // uploads again only after one.
    std::span<const Color32> PixelsForDrawing() const { return pixels_; }
    std::uint64_t Version() const { return version_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

private:
    int width_;
    int height_;
    std::vector<Color32> pixels_;
    bool readable_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace engine
