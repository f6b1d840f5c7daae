#include "engine/render/Texture.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace engine {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::byte>*>(context);
    const auto* bytes = static_cast<const std::byte*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The decoder may give no reason at all.
std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

// The decoder grows its buffer to the length a PNG chunk claims before it reads the chunk: a
// few bytes claiming 2 GB allocate 2 GB. Every chunk's data must lie inside the bytes given.
std::string CheckPngChunks(std::span<const std::byte> data) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) return {};
    auto byte = [&](std::size_t at) { return std::to_integer<std::uint32_t>(data[at]); };
    for (std::size_t at = sizeof kSignature; data.size() - at >= 8;) {
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::size_t left = data.size() - at - 8;
        if (length > left) {
            return "a PNG chunk claims " + std::to_string(length) + " bytes where " + std::to_string(left) + " are left";
        }
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) break;
        at += 8 + std::size_t{length} + std::min<std::size_t>(4, left - length);  // the CRC, when there
    }
    return {};
}

Texture::DecodeLimits& Limits() {
    static Texture::DecodeLimits limits;
    return limits;
}

void FreeDecoded(void* pixels) { stbi_image_free(pixels); }
void FreeAllocated(void* pixels) { std::free(pixels); }

}  // namespace

Texture::DecodeLimits Texture::GetDecodeLimits() { return Limits(); }
void Texture::SetDecodeLimits(const DecodeLimits& limits) { Limits() = limits; }

Texture::PixelStorage Texture::Allocate(std::size_t count) {
    static_assert(sizeof(Color32) == 4 && std::is_trivially_copyable_v<Color32>);
    // Zero bytes are the clear colour (0, 0, 0, 0).
    return PixelStorage(static_cast<Color32*>(count == 0 ? nullptr : std::calloc(count, sizeof(Color32))), FreeAllocated);
}

Texture::Texture(std::string name, int width, int height)
    : AssetObject(std::move(name)), width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(Allocate(PixelCount())) {
    if (PixelCount() != 0 && !pixels_) throw std::bad_alloc();
}

Texture::Texture(std::string name, int width, int height, std::vector<Color32> pixels)
    : Texture(std::move(name), width, height) {
    if (pixels.size() == PixelCount()) std::copy(pixels.begin(), pixels.end(), pixels_.get());
}

bool Texture::LoadImage(std::span<const std::byte> encoded, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (encoded.empty()) return fail("no image data");
    if (encoded.size() > static_cast<std::size_t>(INT_MAX)) return fail("image data too large");
    const auto* bytes = reinterpret_cast<const stbi_uc*>(encoded.data());
    const int length = static_cast<int>(encoded.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first: its size decides whether the image is decoded at all.
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        return fail("not a decodable image: " + FailureReason());
    }
    if (auto problem = CheckPngChunks(encoded); !problem.empty()) return fail("not a decodable image: " + problem);
    const DecodeLimits limits = Limits();
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > limits.maxPixels) {
        return fail("the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                    std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight) + " (and " +
                    std::to_string(limits.maxPixels) + " pixels) this build decodes");
    }
    // Flipped so that row 0 is the bottom row, like texture coordinates.
    stbi_set_flip_vertically_on_load_thread(1);
    stbi_uc* decoded = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!decoded) return fail("not a decodable image: " + FailureReason());
    if (width <= 0 || height <= 0) {
        stbi_image_free(decoded);
        return fail("the image decodes to no pixels");
    }
    // The decoder's buffer becomes the texture's storage: the pixels are not copied.
    pixels_ = PixelStorage(reinterpret_cast<Color32*>(decoded), FreeDecoded);
    width_ = width;
    height_ = height;
    return true;
}

std::vector<std::byte> Texture::EncodeToPNG() const {
    std::vector<std::byte> out;
    if (!readable_ || width_ == 0 || height_ == 0) return out;
    // PNG rows go from the top, ours from the bottom: write the rows in reverse.
    const int stride = width_ * 4;
    const auto* last = reinterpret_cast<const unsigned char*>(pixels_.get()) + static_cast<std::size_t>(stride) * (height_ - 1);
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, last, -stride);
    return out;
}

std::span<const Color32> Texture::GetPixels32() const {
    if (!readable_) return {};
    return {pixels_.get(), PixelCount()};
}

Color32 Texture::GetPixel(int x, int y) const {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color32(0, 0, 0, 0);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

bool Texture::SetPixel(int x, int y, Color32 colour) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    return true;
}

bool Texture::SetPixels32(std::span<const Color32> pixels) {
    if (!readable_ || pixels.size() != PixelCount()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.get());
    return true;
}

}  // namespace engine
