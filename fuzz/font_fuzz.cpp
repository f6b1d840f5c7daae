// Font bytes from a pack, opened as the player opens them and used to lay out a short mixed
// text in every style. Any input gives a font or a reason, never a crash or a hang.
#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/TextGenerator.hpp"
#include "fuzz/FuzzInput.hpp"

#include <span>
#include <string>
#include <vector>

namespace engine {
// Fuzz builds store no assets, so there is no built-in font to fall back on.
Font* GetBuiltinFont() { return nullptr; }
}  // namespace engine

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hub::fuzz::QuietLog();
    const auto bytes = std::as_bytes(std::span(data, size));
    std::string problem;
    auto font = engine::Font::FromBytes("fuzz", std::vector<std::byte>(bytes.begin(), bytes.end()), problem);
    if (!font) {
        if (problem.empty()) __builtin_trap();
        return 0;
    }
    engine::TextGenerator generator;
    engine::TextGenerationSettings settings;
    settings.font = font.get();
    settings.generationExtents = {120.0f, 60.0f};
    for (int style = 0; style < 4; ++style) {
        settings.fontStyle = static_cast<engine::FontStyle>(style);
        settings.fontSize = 8 + 9 * style;
        if (!generator.Populate("AaBb Hi!? fi\n<b>你好</b> <size=30>x</size>", settings)) __builtin_trap();
        if (generator.Vertices().size() != 6 * generator.QuadCharacters().size()) __builtin_trap();
    }
    return 0;
}
