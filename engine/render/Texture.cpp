#include "engine/render/Texture.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace engine {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::byte>*>(context);
    const auto* bytes = static_cast<const std::byte*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Texture::Texture(std::string name, int width, int height)
    : AssetObject(std::move(name)),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32(0, 0, 0, 0)) {}

Texture::Texture(std::string name, int width, int height, std::vector<Color32> pixels)
    : Texture(std::move(name), width, height) {
    if (pixels.size() == pixels_.size()) pixels_ = std::move(pixels);
}

bool Texture::LoadImage(std::span<const std::byte> encoded, std::string* error) {
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) {
        if (error) *error = encoded.empty() ? "no image data" : "image data too large";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Flipped so that row 0 is the bottom row, like texture coordinates.
    stbi_set_flip_vertically_on_load_thread(1);
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()),
                                             static_cast<int>(encoded.size()), &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!decoded) {
        if (error) *error = std::string("not a decodable image: ") + stbi_failure_reason();
        return false;
    }
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), decoded, pixels.size() * 4);
    stbi_image_free(decoded);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

std::vector<std::byte> Texture::EncodeToPNG() const {
    std::vector<std::byte> out;
    if (!readable_ || width_ == 0 || height_ == 0) return out;
    // PNG rows go from the top, ours from the bottom: write the rows in reverse.
    const int stride = width_ * 4;
    const auto* last = reinterpret_cast<const unsigned char*>(pixels_.data()) + static_cast<std::size_t>(stride) * (height_ - 1);
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, last, -stride);
    return out;
}

std::span<const Color32> Texture::GetPixels32() const {
    if (!readable_) return {};
    return pixels_;
}

Color32 Texture::GetPixel(int x, int y) const {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

bool Texture::SetPixel(int x, int y, Color32 colour) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    ++version_;
    return true;
}

bool Texture::SetPixels32(std::span<const Color32> pixels) {
    if (!readable_ || pixels.size() != pixels_.size()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    ++version_;
    return true;
}

}  // namespace engine
