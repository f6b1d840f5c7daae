#pragma once

#include "engine/math/Color32.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/text/TextTypes.hpp"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class Texture;

struct TextGenerationSettings {
    Font* font = nullptr;  // null: the built-in font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;  // the rectangle's size in pixels
    Vector2 pivot{0.5f, 0.5f};  // where the local origin sits in the rectangle (0..1)
    Color32 color{255, 255, 255, 255};
};

// Shapes and lays out a text in a rectangle: fallback fonts per character, line breaks by
// Unicode's rules (Chinese between characters, Latin between words), alignment, line spacing,
// rich-text tags, best fit. The result is one quad (six vertices, two triangles: top left, top
// right, bottom right, bottom right, bottom left, top left) per drawn glyph, in text order,
// textured from the font's atlas; spaces and tags draw nothing. Main thread only.
class TextGenerator {
public:
    TextGenerator();
    ~TextGenerator();
    TextGenerator(const TextGenerator&) = delete;
    TextGenerator& operator=(const TextGenerator&) = delete;

    // False (and nothing generated) when there is no font to draw with.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    // The width the text needs on one line per paragraph, and the height it needs wrapped at
    // the settings' width; both at the settings' font size.
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    std::span<const TextVertex> Vertices() const { return vertices_; }
    // Index into Characters() of the character each quad draws.
    std::span<const int> QuadCharacters() const { return quadCharacters_; }
    std::span<const UICharInfo> Characters() const { return characters_; }
    std::span<const UILineInfo> Lines() const { return lines_; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    int CharacterCount() const { return static_cast<int>(characters_.size()); }
    int CharacterCountVisible() const { return static_cast<int>(quadCharacters_.size()); }
    int FontSizeUsedForBestFit() const { return fontSizeUsed_; }
    // The atlas the quads sample; null before a successful Populate.
    Texture* GetTexture() const { return texture_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<TextVertex> vertices_;
    std::vector<int> quadCharacters_;
    std::vector<UICharInfo> characters_;
    std::vector<UILineInfo> lines_;
    int fontSizeUsed_ = 0;
    Texture* texture_ = nullptr;
};

}  // namespace engine
