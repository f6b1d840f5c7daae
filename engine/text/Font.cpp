/*
 * Turns characters into glyphs on one atlas per font, borrowing from fallback fonts where the face
 * lacks a character. FontFor picks the font, GlyphFor renders its glyph once into this font's
 * atlas, and RequestCharactersInTexture runs both and records the advance for GetCharacterInfo to
 * read back. A process-wide epoch ties all fonts together: it rises whenever a font is made,
 * destroyed or given other fallbacks, which voids each font's cached FontFor answers. Sizes are
 * clamped before they enter a key, so requests and look-ups agree.
 */
#include "engine/text/Font.hpp"

#include "engine/core/Log.hpp"
#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Utf8.hpp"
#include "engine/text/freetype/FontFace.hpp"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

constexpr std::size_t kFallbackCacheSize = 1024;  // even: places come in pairs

// Counts changes to the set of fonts and their fallbacks; 0 is never current.
std::uint64_t& FontEpoch() {
    static std::uint64_t epoch = 1;
    return epoch;
}

// Code point in the high 32 bits, size from bit 2, style in the two lowest, so a style value must
// stay below 4. Code 65 at size 16 with style value 1 gives 65 << 32 | 64 | 1. Callers clamp the
// size first.
std::uint64_t RequestKey(char32_t code, int size, FontStyle style) {
    return (static_cast<std::uint64_t>(code) << 32) | (static_cast<std::uint64_t>(size) << 2) | static_cast<std::uint64_t>(style);
}

}  // namespace

// A clamped size ends below bit 12 and the glyph starts at bit 20, so the fields do not overlap.
// The last shift folds high bits into the low ones; collisions cost only time, as equality
// compares the whole key.
std::size_t Font::GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(k.glyph) << 20) ^ (static_cast<std::uint64_t>(k.size) << 2) ^ static_cast<std::uint64_t>(k.style);
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

// The family name is read from the probe before the probe is moved away; this holds because
// family_ is declared before probe_, and members are initialised in declaration order.
Font::Font(std::string name, std::shared_ptr<const std::vector<std::byte>> bytes, int faceIndex,
           std::unique_ptr<text_detail::FontFace> probe)
    : AssetObject(name),
      bytes_(std::move(bytes)),
      faceIndex_(faceIndex),
      family_(probe->FamilyName()),
      probe_(std::move(probe)),
      atlas_(name + " atlas") {
    ++FontEpoch();
}

// Other fonts' caches may hold raw pointers to this one; raising the epoch keeps FontFor from
// following them.
Font::~Font() { ++FontEpoch(); }

void Font::SetFallbacks(std::vector<Handle<Font>> fallbacks) {
    fallbacks_ = std::move(fallbacks);
    ++FontEpoch();
}

// The font keeps the bytes, since Face() opens further sizes from them later. Plain new is used
// because the constructor is private and out of std::make_unique's reach.
std::unique_ptr<Font> Font::FromBytes(std::string name, std::vector<std::byte> bytes, std::string& error, int faceIndex) {
    auto shared = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
    auto probe = text_detail::FontFace::Open(*shared, faceIndex, 16, error);
    if (!probe) return nullptr;
    return std::unique_ptr<Font>(new Font(std::move(name), std::move(shared), faceIndex, std::move(probe)));
}

std::unique_ptr<Font> Font::FromFile(std::string name, const std::filesystem::path& path, std::string& error, int faceIndex) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return nullptr;
    }
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    std::vector<std::byte> bytes(failed ? 0 : static_cast<std::size_t>(size));
    // A read that ends before the expected size fails the stream, so a file cut short meanwhile is
    // reported and not parsed.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + path.string();
        return nullptr;
    }
    return FromBytes(std::move(name), std::move(bytes), error, faceIndex);
}

// Lists only the fallbacks set on this font, not the built-in font that SearchFontFor may also
// use.
void Font::CollectReferences(std::vector<InstanceId>& into) const {
    for (const auto& fallback : fallbacks_) into.push_back(fallback.Id());
}

// Index 0 is the missing glyph. The character map does not depend on size, so the probe answers
// for every size.
bool Font::HasCharacter(char32_t code) const { return probe_->GlyphIndex(code) != 0; }

const Font& Font::FontFor(char32_t code) const {
    if (fallbackCache_.empty()) fallbackCache_.resize(kFallbackCacheSize);
    // Two places per code point, the newest first: two characters of a text that share a place
    // would otherwise push each other out all the way through it.
    FallbackCacheEntry* pair = &fallbackCache_[(code % (kFallbackCacheSize / 2)) * 2];
    // Read before the search on purpose: the search may load the built-in font, which raises the
    // epoch. The entry is then stored as already stale and searched again next time, never trusted
    // too long.
    const std::uint64_t epoch = FontEpoch();
    if (pair[0].epoch == epoch && pair[0].code == code) return *pair[0].font;
    if (pair[1].epoch == epoch && pair[1].code == code) {
        std::swap(pair[0], pair[1]);
        return *pair[0].font;
    }
    // A hit in the second place is swapped to the front, so the second place holds the less
    // recently used answer and is the one dropped here.
    pair[1] = pair[0];
    pair[0] = {code, epoch, &SearchFontFor(code)};
    return *pair[0].font;
}

const Font& Font::SearchFontFor(char32_t code) const {
    if (HasCharacter(code)) return *this;
    // A fallback's own fallbacks are asked too, one level down: enough for a chain, and no loop.
    auto search = [code](const Font& font, const Font* skip) -> const Font* {
        // Direct fallbacks all come before any nested one: with fallbacks A and B, a character
        // found in B wins over the same one in a fallback of A.
        for (const auto& handle : font.fallbacks_) {
            const Font* fallback = handle.Get();
            if (fallback && fallback != skip && fallback->HasCharacter(code)) return fallback;
        }
        for (const auto& handle : font.fallbacks_) {
            const Font* fallback = handle.Get();
            if (!fallback || fallback == skip) continue;
            for (const auto& inner : fallback->fallbacks_) {
                const Font* deeper = inner.Get();
                if (deeper && deeper != skip && deeper->HasCharacter(code)) return deeper;
            }
        }
        return nullptr;
    };
    if (const Font* found = search(*this, this)) return *found;
    const Font* builtin = GetBuiltinFont();
    if (builtin && builtin != this) {
        if (builtin->HasCharacter(code)) return *builtin;
        if (const Font* found = search(*builtin, this)) return *found;
    }
    return *this;
}

const text_detail::FontFace& Font::Face(int pixelSize) const {
    pixelSize = ClampSize(pixelSize);
    // Entries are not removed and the faces sit behind pointers, so a returned face stays valid
    // while other sizes are opened.
    auto& face = faces_[pixelSize];
    if (!face) {
        std::string error;
        face = text_detail::FontFace::Open(*bytes_, faceIndex_, pixelSize, error);
        // The bytes opened once already; should a size still fail, the probe's size serves.
        if (!face) return *probe_;
    }
    return *face;
}

FontMetrics Font::Metrics(int pixelSize) const {
    const auto& m = Face(pixelSize).Metrics();
    return {m.ascent, m.descent, m.lineHeight};
}

// The entry goes in before rendering with slot -1, so spaces and glyphs that fail are remembered
// too and not rendered again. References stay valid as the table grows; the text generator relies
// on that by keeping pointers to them, so entries must not be erased.
const Font::Glyph& Font::GlyphFor(const Font& source, unsigned glyph, int size, FontStyle style) {
    size = ClampSize(size);
    const GlyphKey key{source.GetInstanceId(), glyph, size, static_cast<int>(style)};
    auto [it, inserted] = glyphs_.try_emplace(key);
    if (!inserted) return it->second;
    text_detail::GlyphBitmap bitmap;
    if (source.Face(size).Render(glyph, IsBold(style), IsItalic(style), bitmap) && bitmap.width > 0 && bitmap.rows > 0) {
        it->second = {atlas_.Add(bitmap.width, bitmap.rows, bitmap.coverage), bitmap.left, bitmap.top, bitmap.width, bitmap.rows};
        if (it->second.slot < 0 && !atlasFullReported_) {
            atlasFullReported_ = true;
            std::string line = "Font ";
            line += Name();
            line += ": the glyph atlas is full; new glyphs are not drawn";
            Log::Warning(line);
        }
    }
    return it->second;
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
    size = ClampSize(size);
    for (char32_t code : DecodeUtf8(utf8)) {
        const std::uint64_t key = RequestKey(code, size, style);
        if (requested_.contains(key)) continue;
        const Font& source = FontFor(code);
        const auto& face = source.Face(size);
        // A glyph index means something only within its own face, so it comes from the source
        // font, not from this one.
        const unsigned glyph = face.GlyphIndex(code);
        GlyphFor(source, glyph, size, style);
        float advance = face.Advance(glyph);
        // Synthetic bold widens the glyph; a face that is already bold has that in its own
        // advance. The text generator adds the same amount, so both agree on widths.
        if (IsBold(style) && !face.IsBoldFace()) advance += face.BoldExtraAdvance();
        requested_[key] = {{source.GetInstanceId(), glyph, size, static_cast<int>(style)}, advance};
    }
    atlas_.Flush();
}

// A requested character without a bitmap, such as a space, still returns true, with its advance
// and an empty box. Texture coordinates are asked of the atlas each time because a repack moves
// them.
bool Font::GetCharacterInfo(char32_t code, CharacterInfo& info, int size, FontStyle style) const {
    size = ClampSize(size);
    auto request = requested_.find(RequestKey(code, size, style));
    if (request == requested_.end()) return false;
    auto glyph = glyphs_.find(request->second.key);
    info = {};
    info.index = code;
    info.size = size;
    info.style = style;
    info.advance = request->second.advance;
    if (glyph != glyphs_.end() && glyph->second.slot >= 0) {
        const Glyph& g = glyph->second;
        info.minX = g.left;
        info.maxX = g.left + g.width;
        info.maxY = g.top;
        // The box runs down from the top: top 10 and height 12 give minY -2, two pixels below the
        // baseline.
        info.minY = g.top - g.height;
        const auto uv = atlas_.Uv(g.slot);
        info.uvBottomLeft = uv.min;
        info.uvTopRight = uv.max;
    }
    return true;
}

}  // namespace engine
