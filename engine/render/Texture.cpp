#include "engine/render/Texture.hpp"

#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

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

// The decoder also reads PNM, PSD, HDR and PIC images, which packs never hold; its PNM reader
// overruns its buffer on 16-bit images. Those formats are known by their first bytes (and the
// decoder takes no other path to them), so they are refused before it sees them.
std::string_view UnsupportedFormat(std::span<const std::byte> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), std::min<std::size_t>(data.size(), 16));
    if (text.starts_with("P5") || text.starts_with("P6")) return "PNM";
    if (text.starts_with("8BPS")) return "PSD";
    if (text.starts_with("#?RADIANCE") || text.starts_with("#?RGBE")) return "HDR";
    if (text.starts_with("\x53\x80\xF6\x34")) return "PIC";
    return {};
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(std::span<const std::byte> data) {
    return data.size() >= sizeof kPngSignature && std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0;
}

std::uint32_t BigEndian32(std::span<const std::byte> data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::to_integer<std::uint32_t>(data[at + i]);
    return value;
}

// Calls `visit(type, chunk data)` for each chunk up to IEND. The decoder grows its buffer to
// the length a chunk claims before it reads the chunk (a few bytes claiming 2 GB allocate
// 2 GB), so every chunk's data must lie inside the bytes given.
template <class Visit>
std::string ForEachPngChunk(std::span<const std::byte> data, const Visit& visit) {
    for (std::size_t at = sizeof kPngSignature; data.size() - at >= 8;) {
        const std::uint32_t length = BigEndian32(data, at);
        const std::size_t left = data.size() - at - 8;
        if (length > left) {
            return "a PNG chunk claims " + std::to_string(length) + " bytes where " + std::to_string(left) + " are left";
        }
        const std::string_view type(reinterpret_cast<const char*>(data.data()) + at + 4, 4);
        if (type == "IEND") break;
        visit(type, data.subspan(at + 8, length));
        at += 8 + std::size_t{length} + std::min<std::size_t>(4, left - length);  // the CRC, when there
    }
    return {};
}

// The decoder inflates the image data into a buffer that grows for as long as the stream gives
// output, so a small zlib bomb asks for gigabytes. Inflating once into a small buffer, only
// counting, bounds that by what an image of the header's size can hold.
std::string CheckPngData(std::span<const std::byte> data, int width, int height) {
    if (data.size() < 33) return {};
    const unsigned depth = std::to_integer<unsigned>(data[24]);
    const unsigned colourType = std::to_integer<unsigned>(data[25]);
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (std::uint64_t{static_cast<std::uint32_t>(width)} * depth * channels + 7) / 8 + 1;
    // Interlaced images repeat row starts per pass: twice the plain size is room enough.
    const std::uint64_t most = 2 * rowBytes * static_cast<std::uint32_t>(height) + 65536;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    std::uint64_t produced = 0;
    bool done = false;
    unsigned char sink[16384];
    auto problem = ForEachPngChunk(data, [&](std::string_view type, std::span<const std::byte> chunk) {
        if (type != "IDAT" || done || produced > most) return;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(chunk.data()));
        stream.avail_in = static_cast<uInt>(chunk.size());
        while (stream.avail_in > 0 && !done && produced <= most) {
            stream.next_out = sink;
            stream.avail_out = sizeof sink;
            const int result = inflate(&stream, Z_NO_FLUSH);
            produced += sizeof sink - stream.avail_out;
            // Damaged data is the decoder's to report.
            if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) done = true;
            if (result == Z_BUF_ERROR && stream.avail_out != 0) break;
        }
    });
    inflateEnd(&stream);
    if (problem.empty() && produced > most) {
        problem = "the PNG's image data inflates to more than the " + std::to_string(most) + " bytes a " +
                  std::to_string(width) + " x " + std::to_string(height) + " image can hold";
    }
    return problem;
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
    if (const auto format = UnsupportedFormat(encoded); !format.empty()) {
        return fail("not a decodable image: " + std::string(format) + " images are not read (PNG, JPEG, BMP, TGA and GIF are)");
    }
    // The header first: its size decides whether the image is decoded at all.
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        return fail("not a decodable image: " + FailureReason());
    }
    const DecodeLimits limits = Limits();
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > limits.maxPixels) {
        return fail("the image is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                    std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight) + " (and " +
                    std::to_string(limits.maxPixels) + " pixels) this build decodes");
    }
    if (IsPng(encoded)) {
        if (auto problem = CheckPngData(encoded, width, height); !problem.empty()) {
            return fail("not a decodable image: " + problem);
        }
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
    ++version_;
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
    ++version_;
    return true;
}

bool Texture::SetPixels32(std::span<const Color32> pixels) {
    if (!readable_ || pixels.size() != PixelCount()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.get());
    ++version_;
    return true;
}

bool Texture::Reinitialize(int width, int height, std::span<const Color32> pixels) {
    if (!readable_) return false;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_ = Allocate(PixelCount());
    if (PixelCount() != 0 && !pixels_) throw std::bad_alloc();
    if (pixels.size() == PixelCount()) std::copy(pixels.begin(), pixels.end(), pixels_.get());
    ++version_;
    return true;
}

}  // namespace engine
