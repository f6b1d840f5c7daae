/*
 * Helpers for the text tests that read a font file, describe a text box and turn a finished layout
 * back into strings that can be compared with literals.
 */
#include "tests/engine/text/TextFixtures.hpp"

#include "engine/text/Utf8.hpp"

#include <fstream>
#include <iterator>

namespace hub::test {

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size or the font made from it.
std::vector<std::byte> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) bytes[i] = static_cast<std::byte>(raw[i]);
    return bytes;
}

engine::TextGenerationSettings Box(float width, float height, int fontSize) {
    engine::TextGenerationSettings settings;
    settings.fontSize = fontSize;
    settings.generationExtents = {width, height};
    settings.pivot = {0.0f, 0.0f};
    return settings;
}

std::vector<std::string> LineTexts(const engine::TextGenerator& generator, std::string_view text) {
    const std::u32string codes = engine::DecodeUtf8(text);
    std::vector<std::string> out;
    const auto lines = generator.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto begin = static_cast<std::size_t>(lines[i].startCharIdx);
        // Line starts count characters, not bytes, hence the decoding. A line runs up to the next
        // start, the last one to the end of the text: "one\ntwo" has starts 0 and 4.
        const std::size_t end = i + 1 < lines.size() ? static_cast<std::size_t>(lines[i + 1].startCharIdx) : codes.size();
        std::string line;
        for (std::size_t k = begin; k < end; ++k) engine::AppendUtf8(codes[k], line);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
        out.push_back(line);
    }
    return out;
}

float WidthOf(std::string_view text, int fontSize) {
    engine::TextGenerator generator;
    // The half pixel is part of the result, so a caller that wants the bare width subtracts it.
    return generator.GetPreferredWidth(text, Box(0.0f, 0.0f, fontSize)) + 0.5f;
}

}  // namespace hub::test
