#pragma once

#include "engine/assets/AssetObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/text/GlyphAtlas.hpp"
#include "engine/text/TextTypes.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

namespace asset_types {
inline constexpr AssetType Font{"font"};
inline const bool kTextTypesRegistered = AssetTypeRegistry::Register({Font});
}  // namespace asset_types

namespace text_detail {
class FontFace;
}

struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;  // positive, below the baseline
    float lineHeight = 0.0f;  // baseline to baseline at line spacing 1
};

// A glyph as drawn: its box from the pen on the baseline (y up) and its place in the atlas.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    float advance = 0.0f;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    Vector2 uvBottomLeft;
    Vector2 uvTopRight;
    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
};

// A font file (TrueType or OpenType, one face of a collection) as an asset. Characters the face
// lacks come from its fallback fonts, in order, and last from the built-in font and its
// fallbacks. Glyphs of every size and style this font draws, fallback glyphs included, share one
// atlas, so that a text is one texture. Main thread only.
class Font : public AssetObject {
public:
    static constexpr AssetType kType = asset_types::Font;

    // Null with `error` set when the bytes are not a scalable font with a Unicode map.
    static std::unique_ptr<Font> FromBytes(std::string name, std::vector<std::byte> bytes, std::string& error, int faceIndex = 0);
    static std::unique_ptr<Font> FromFile(std::string name, const std::filesystem::path& path, std::string& error,
                                          int faceIndex = 0);
    ~Font() override;

    AssetType Type() const override { return asset_types::Font; }
    void CollectReferences(std::vector<InstanceId>& into) const override;

    std::span<const std::byte> Bytes() const { return *bytes_; }
    int FaceIndex() const { return faceIndex_; }
    const std::string& FamilyName() const { return family_; }
    // Whether this face itself has the character.
    bool HasCharacter(char32_t code) const;

    void SetFallbacks(std::vector<Handle<Font>> fallbacks);
    const std::vector<Handle<Font>>& Fallbacks() const { return fallbacks_; }
    // The font whose glyph draws the character: this one, a fallback, or this one (its
    // missing-glyph box) when none has it.
    const Font& FontFor(char32_t code) const;

    FontMetrics Metrics(int pixelSize) const;
    // Draws the characters into the atlas at that size and style; GetCharacterInfo then finds
    // them. Sizes are clamped to [1, 512].
    void RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);
    // False when the character was not requested at that size and style.
    bool GetCharacterInfo(char32_t code, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal) const;

    GlyphAtlas& Atlas() { return atlas_; }
    Texture& MainTexture() { return atlas_.GetTexture(); }

    // For the text generator: a glyph of `source` (this font or a fallback) drawn into this
    // font's atlas. Slot -1 means nothing to draw (a space, or a glyph that would not load).
    struct Glyph {
        int slot = -1;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    const Glyph& GlyphFor(const Font& source, unsigned glyph, int size, FontStyle style);
    // The face at a pixel size (clamped to [1, 512]), opened on first use.
    const text_detail::FontFace& Face(int pixelSize) const;
    static constexpr int kMaxPixelSize = 512;
    static constexpr int ClampSize(int size) { return size < 1 ? 1 : size > kMaxPixelSize ? kMaxPixelSize : size; }

private:
    Font(std::string name, std::shared_ptr<const std::vector<std::byte>> bytes, int faceIndex,
         std::unique_ptr<text_detail::FontFace> probe);

    struct GlyphKey {
        InstanceId source;
        unsigned glyph;
        int size;
        int style;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const;
    };

    std::shared_ptr<const std::vector<std::byte>> bytes_;
    int faceIndex_;
    std::string family_;
    std::unique_ptr<text_detail::FontFace> probe_;  // for character lookups; any size
    mutable std::map<int, std::unique_ptr<text_detail::FontFace>> faces_;
    std::vector<Handle<Font>> fallbacks_;
    // Recent answers of FontFor, by code point; valid while no font came, went or changed its
    // fallbacks since (a process-wide count).
    struct FallbackCacheEntry {
        char32_t code = 0;
        std::uint64_t epoch = 0;
        const Font* font = nullptr;
    };
    mutable std::vector<FallbackCacheEntry> fallbackCache_;
    const Font& SearchFontFor(char32_t code) const;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    struct Requested {
        GlyphKey key;
        float advance = 0.0f;
    };
    std::unordered_map<std::uint64_t, Requested> requested_;  // by code point, size and style
    GlyphAtlas atlas_;
};

}  // namespace engine
