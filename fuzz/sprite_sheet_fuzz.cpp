// A sprite sheet's "TextureAtlas" XML; the first two bytes give the image height.
#include "engine/packs/TextureAtlas.hpp"
#include "fuzz/FuzzInput.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    if (size < 2) return 0;
    const int height = data[0] | data[1] << 8;
    std::string error;
    const auto frames = engine::ParseTextureAtlas(hub::fuzz::AsText(data + 2, size - 2), height, error);
    if (!frames) return 0;
    for (const auto& frame : *frames) {
        hub::fuzz::Require(std::isfinite(frame.rect.x) && std::isfinite(frame.rect.y), "frame rectangles are finite");
    }
    return 0;
}
