// Encoded images (PNG, JPEG, BMP, TGA, GIF) decoded into a texture, under small limits so that
// the fuzzer spends its time on the decoder rather than on filling large images.
#include "engine/render/Texture.hpp"
#include "fuzz/FuzzInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    static const bool limited = [] {
        engine::Texture::SetDecodeLimits({1024, 1024, 1u << 20});
        return true;
    }();
    (void)limited;
    engine::Texture texture("fuzz", 2, 2);
    std::string error;
    if (texture.LoadImage(hub::fuzz::AsBytes(data, size), &error)) {
        const auto limits = engine::Texture::GetDecodeLimits();
        hub::fuzz::Require(texture.Width() <= limits.maxWidth && texture.Height() <= limits.maxHeight,
                           "a decoded image is within the limits");
        hub::fuzz::Require(texture.GetPixels32().size() == static_cast<std::size_t>(texture.Width()) * texture.Height(),
                           "a decoded image has a pixel for each place");
        (void)texture.EncodeToPNG();
    } else {
        hub::fuzz::Require(!error.empty() && texture.Width() == 2, "a refused image says why and leaves the texture");
    }
    return 0;
}
