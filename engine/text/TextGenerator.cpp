#include "engine/text/TextGenerator.hpp"

#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/RichText.hpp"
#include "engine/text/Utf8.hpp"
#include "engine/text/freetype/FontFace.hpp"
#include "engine/text/freetype/LineBreaks.hpp"
#include "engine/text/freetype/Shaper.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using text_detail::BreakKind;
using text_detail::ShapedGlyph;

// Characters that may hang over the right edge: they neither start a wrap nor count towards a
// line's width when they trail. Where a line may break is decided by FindLineBreaks, not here.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

struct Line {
    int begin = 0;  // content characters [begin, end)
    int end = 0;
    float width = 0.0f;  // trailing spaces left out
    float ascent = 0.0f;
    float height = 0.0f;
};

// To whole pixels, so that glyphs are not blurred between them; inline, unlike std::round.
float Round(float x) { return static_cast<float>(static_cast<long>(x + (x >= 0.0f ? 0.5f : -0.5f))); }

// Where a line block sits: one of three for each axis.
int Column(TextAnchor anchor) { return static_cast<int>(anchor) % 3; }
// Column and Row rely on TextAnchor running row by row from the top, left to right: value 5 gives
// row 1 and column 2.
int Row(TextAnchor anchor) { return static_cast<int>(anchor) / 3; }

// Two triangles: top left, top right, bottom right, bottom right, bottom left, top left.
void AddQuad(std::vector<TextVertex>& vertices, float x, float y, const Font::Glyph& glyph, const GlyphAtlas::UvRect& uv, Color32 color) {
    const float right = x + static_cast<float>(glyph.width);
    const float bottom = y - static_cast<float>(glyph.height);
    const TextVertex topLeft{{x, y, 0.0f}, color, {uv.min.x, uv.max.y}};
    const TextVertex topRight{{right, y, 0.0f}, color, {uv.max.x, uv.max.y}};
    const TextVertex bottomRight{{right, bottom, 0.0f}, color, {uv.max.x, uv.min.y}};
    const TextVertex bottomLeft{{x, bottom, 0.0f}, color, {uv.min.x, uv.min.y}};
    vertices.push_back(topLeft);
    vertices.push_back(topRight);
    vertices.push_back(bottomRight);
    vertices.push_back(bottomRight);
    vertices.push_back(bottomLeft);
    vertices.push_back(topLeft);
}

void SetQuadUv(TextVertex* quad, const GlyphAtlas::UvRect& uv) {
    quad[0].uv = quad[5].uv = {uv.min.x, uv.max.y};
    quad[1].uv = {uv.max.x, uv.max.y};
    quad[2].uv = quad[3].uv = {uv.max.x, uv.min.y};
    quad[4].uv = {uv.min.x, uv.min.y};
}

}  // namespace

struct TextGenerator::Impl {
    text_detail::Shaper shaper;
    std::u32string source;
    // The text as laid out: tags removed, with the font of each character and the break chances.
    std::vector<StyledChar> content;
    std::vector<const Font*> fonts;
    std::vector<char32_t> codes;
    std::vector<BreakKind> breaks;
    bool sized = false;  // whether any character has a size of its own
    // Shaping at one size.
    std::vector<ShapedGlyph> glyphs;
    std::vector<float> penInChar;  // per glyph: where it starts within its character
    std::vector<float> advance;  // per character
    std::vector<int> firstGlyph;  // per character; glyphs of character i are [firstGlyph[i], firstGlyph[i + 1])
    std::vector<float> charX;  // per character, from its line's start
    std::vector<Line> lines;
    // Per quad, the atlas slot it samples: texture coordinates are set again should the atlas
    // be repacked while the quads are made.
    std::vector<int> quadSlots;
    std::vector<float> lineX;
    std::vector<float> lineTop;
    // Glyphs met lately, so that most need no look-up in the font's table; keyed by the source
    // font's id, glyph, size and style (ids are never reused), and emptied when the generator's
    // font changes.
    struct GlyphMemo {
        InstanceId source = kNoInstance;
        std::uint64_t key = 0;
        const Font::Glyph* found = nullptr;
    };
    static constexpr std::size_t kGlyphMemoSize = 1024;  // a power of two: the slot is a mask, not a division
    std::vector<GlyphMemo> glyphMemo;  // sized on first use
    InstanceId memoFont = kNoInstance;
    const Font::Glyph& GlyphOf(const Font& source, unsigned glyph, int size, FontStyle style) {
        const InstanceId sourceId = source.GetInstanceId();
        const std::uint64_t key = glyph | (static_cast<std::uint64_t>(size) << 32) | (static_cast<std::uint64_t>(style) << 48);
        GlyphMemo& memo = glyphMemo[(glyph * 31u + static_cast<unsigned>(sourceId) * 7u + static_cast<unsigned>(size)) & (kGlyphMemoSize - 1)];
        if (memo.found && memo.source == sourceId && memo.key == key) return *memo.found;
        const Font::Glyph& found = font->GlyphFor(source, glyph, size, style);
        memo = {sourceId, key, &found};
        return found;
    }
    Font* font = nullptr;
    int baseSize = 0;

    // Only characters without a size of their own follow baseSize. Text inside <size=30> therefore
    // stays at 30 whatever size best fit tries.
    int SizeOf(const StyledChar& c) const { return Font::ClampSize(c.size > 0 ? c.size : baseSize); }

    bool Prepare(std::string_view text, const TextGenerationSettings& settings, int& sourceLength);
    void Shape(int size);
    void MeasureCharacters();
    void BreakLines(const TextGenerationSettings& settings);
    float BlockHeight(std::size_t count, float lineSpacing) const;
    bool Fits(const TextGenerationSettings& settings);
};

bool TextGenerator::Impl::Prepare(std::string_view text, const TextGenerationSettings& settings, int& sourceLength) {
    font = settings.font ? settings.font : GetBuiltinFont();
    if (!font) return false;
    if (glyphMemo.empty() || font->GetInstanceId() != memoFont) {
        glyphMemo.assign(kGlyphMemoSize, GlyphMemo{});
        memoFont = font->GetInstanceId();
    }
    DecodeUtf8(text, source);
    sourceLength = static_cast<int>(source.size());
    RichTextDefaults defaults;
    defaults.color = settings.color;
    defaults.size = 0;  // the size in use, which best fit may change
    defaults.bold = IsBold(settings.fontStyle);
    defaults.italic = IsItalic(settings.fontStyle);
    ParseRichText(source, settings.richText, defaults, content);
    codes.resize(content.size());
    fonts.resize(content.size());
    sized = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        codes[i] = content[i].code;
        fonts[i] = &font->FontFor(content[i].code);
        sized |= content[i].size > 0;
    }
    text_detail::FindLineBreaks(codes, breaks);
    return true;
}

void TextGenerator::Impl::Shape(int size) {
    baseSize = Font::ClampSize(size);
    glyphs.clear();
    // About one glyph per character: one allocation instead of regrowth in a fresh generator.
    glyphs.reserve(content.size());
    const int n = static_cast<int>(content.size());
    // Runs of one font and size, never across a line feed.
    for (int start = 0; start < n;) {
        const auto first = static_cast<std::size_t>(start);
        if (codes[first] == U'\n') {
            ++start;
            continue;
        }
        const Font* runFont = fonts[first];
        const int runSize = SizeOf(content[first]);
        int end = start + 1;
        while (end < n) {
            const auto c = static_cast<std::size_t>(end);
            if (codes[c] == U'\n' || fonts[c] != runFont || SizeOf(content[c]) != runSize) break;
            ++end;
        }
        shaper.Shape(runFont->Face(runSize), codes, start, end - start, glyphs);
        start = end;
    }
    MeasureCharacters();
}

void TextGenerator::Impl::MeasureCharacters() {
    const std::size_t n = content.size();
    const std::size_t count = glyphs.size();
    advance.assign(n, 0.0f);
    firstGlyph.resize(n + 1);
    penInChar.resize(count);
    // Left-to-right runs in text order give glyphs in character order: then each character's
    // first glyph is found on the way. Otherwise it is searched for afterwards.
    bool ordered = true;
    std::size_t nextChar = 0;
    const Font* boldFont = nullptr;
    int boldSize = 0;
    float boldExtra = 0.0f;
    for (std::size_t g = 0; g < count; ++g) {
        const auto c = static_cast<std::size_t>(glyphs[g].cluster);
        if (c + 1 < nextChar) ordered = false;
        for (; ordered && nextChar <= c; ++nextChar) firstGlyph[nextChar] = static_cast<int>(g);
        penInChar[g] = advance[c];
        float step = glyphs[g].advance;
        if (content[c].bold) {
            const int size = SizeOf(content[c]);
            if (fonts[c] != boldFont || size != boldSize) {
                const auto& face = fonts[c]->Face(size);
                boldFont = fonts[c];
                boldSize = size;
                boldExtra = face.IsBoldFace() ? 0.0f : face.BoldExtraAdvance();
            }
            step += boldExtra;
        }
        advance[c] += step;
    }
    if (ordered) {
        for (; nextChar <= n; ++nextChar) firstGlyph[nextChar] = static_cast<int>(count);
        return;
    }
    std::fill(firstGlyph.begin(), firstGlyph.end(), static_cast<int>(count));
    for (std::size_t g = count; g-- > 0;) firstGlyph[static_cast<std::size_t>(glyphs[g].cluster)] = static_cast<int>(g);
    for (std::size_t i = n; i-- > 0;) firstGlyph[i] = std::min(firstGlyph[i], firstGlyph[i + 1]);
}

void TextGenerator::Impl::BreakLines(const TextGenerationSettings& settings) {
    lines.clear();
    charX.resize(content.size());  // the lines cover every character
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float limit = wrap ? settings.generationExtents.x + 0.01f : std::numeric_limits<float>::infinity();
    const int n = static_cast<int>(content.size());
    int metricsSize = -1;
    FontMetrics metrics;
    auto metricsAt = [&](int size) -> const FontMetrics& {
        if (size != metricsSize) {
            metricsSize = size;
            metrics = font->Metrics(size);
        }
        return metrics;
    };
    auto finish = [&](int begin, int end) {
        Line line{begin, end};
        float x = 0.0f;
        bool any = false;
        for (int i = begin; i < end; ++i) {
            const auto c = static_cast<std::size_t>(i);
            charX[c] = x;
            x += advance[c];
            if (!IsSpace(codes[c])) line.width = x;
            any = true;
        }
        if (any && !sized) {
            // Every character at the base size.
            const FontMetrics& m = metricsAt(baseSize);
            line.ascent = std::max(line.ascent, m.ascent);
            line.height = std::max(line.height, m.lineHeight);
        }
        for (int i = begin; sized && i < end; ++i) {
            const FontMetrics& m = metricsAt(SizeOf(content[static_cast<std::size_t>(i)]));
            line.ascent = std::max(line.ascent, m.ascent);
            line.height = std::max(line.height, m.lineHeight);
        }
        if (!any) {
            const FontMetrics& m = metricsAt(baseSize);
            line.ascent = m.ascent;
            line.height = m.lineHeight;
        }
        lines.push_back(line);
    };
    int lineStart = 0;
    int lastBreak = -1;  // a line may end before this character
    float x = 0.0f;
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<std::size_t>(i);
        if (codes[c] == U'\n') {
            finish(lineStart, i + 1);
            lineStart = i + 1;
            lastBreak = -1;
            x = 0.0f;
            continue;
        }
        if (wrap && x + advance[c] > limit && i > lineStart && !IsSpace(codes[c])) {
            // Break at the last chance on this line; a word longer than the line breaks anywhere.
            const int at = lastBreak > lineStart ? lastBreak : i;
            finish(lineStart, at);
            lineStart = at;
            lastBreak = -1;
            x = 0.0f;
            for (int k = at; k < i; ++k) x += advance[static_cast<std::size_t>(k)];
        }
        x += advance[c];
        if (breaks[c] == BreakKind::Allow) lastBreak = i + 1;
    }
    if (n > 0) finish(lineStart, n);
}

// Line spacing applies between lines, not below the last: three lines of 20 at spacing 1.5 make 30
// + 30 + 20 = 80.
float TextGenerator::Impl::BlockHeight(std::size_t count, float lineSpacing) const {
    float height = 0.0f;
    for (std::size_t i = 0; i < count; ++i) height += i + 1 < count ? lines[i].height * lineSpacing : lines[i].height;
    return height;
}

// Judges the lines of the latest BreakLines call, with half a pixel of tolerance on each axis.
bool TextGenerator::Impl::Fits(const TextGenerationSettings& settings) {
    if (BlockHeight(lines.size(), settings.lineSpacing) > settings.generationExtents.y + 0.5f) return false;
    // Unwrapped lines must fit too; wrapped ones overflow only where one character is wider.
    for (const Line& line : lines) {
        if (line.width > settings.generationExtents.x + 0.5f) return false;
    }
    return true;
}

TextGenerator::TextGenerator() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
TextGenerator::~TextGenerator() = default;

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    characters_.clear();
    lines_.clear();
    texture_ = nullptr;
    Impl& d = *impl_;
    int sourceLength = 0;
    if (!d.Prepare(text, settings, sourceLength)) {
        vertices_.clear();
        quadCharacters_.clear();
        return false;
    }

    int size = Font::ClampSize(settings.fontSize);
    if (settings.resizeTextForBestFit) {
        // The largest size that fits; the smallest when none does.
        int low = Font::ClampSize(std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize));
        int high = Font::ClampSize(std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize));
        size = low;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            d.Shape(mid);
            d.BreakLines(settings);
            if (d.Fits(settings)) {
                size = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
    }
    d.Shape(size);
    d.BreakLines(settings);
    fontSizeUsed_ = size;

    const float w = settings.generationExtents.x;
    const float h = settings.generationExtents.y;
    std::size_t kept = d.lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        while (kept > 0 && d.BlockHeight(kept, settings.lineSpacing) > h + 0.5f) --kept;
    }
    const float blockHeight = d.BlockHeight(kept, settings.lineSpacing);
    const float rectLeft = -settings.pivot.x * w;
    const float rectTop = (1.0f - settings.pivot.y) * h;
    const int row = Row(settings.textAnchor);
    const int column = Column(settings.textAnchor);
    float top = row == 0 ? rectTop : row == 1 ? rectTop - (h - blockHeight) * 0.5f : rectTop - h + blockHeight;

    // One quad per drawn glyph, in text order. Drawing a new glyph can repack the atlas, which
    // moves every glyph in it: then the texture coordinates are set again at the end.
    const std::size_t maxQuads = d.glyphs.size();
    vertices_.clear();
    vertices_.reserve(maxQuads * 6);
    quadCharacters_.clear();
    quadCharacters_.reserve(maxQuads);
    auto& quadSlots = d.quadSlots;
    quadSlots.clear();
    quadSlots.reserve(maxQuads);
    const GlyphAtlas& atlas = d.font->Atlas();
    const std::uint64_t atlasGeneration = atlas.Generation();
    auto& lineX = d.lineX;
    lineX.assign(kept, 0.0f);
    auto& lineTop = d.lineTop;
    lineTop.assign(kept, 0.0f);
    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = d.lines[l];
        const float x0 = Round(column == 0 ? rectLeft : column == 1 ? rectLeft + (w - line.width) * 0.5f : rectLeft + w - line.width);
        const float baseline = Round(top - line.ascent);
        lineX[l] = x0;
        lineTop[l] = top;
        for (int i = line.begin; i < line.end; ++i) {
            const auto c = static_cast<std::size_t>(i);
            const StyledChar& styled = d.content[c];
            const FontStyle style = MakeFontStyle(styled.bold, styled.italic);
            for (int g = d.firstGlyph[c]; g < d.firstGlyph[c + 1]; ++g) {
                const ShapedGlyph& shaped = d.glyphs[static_cast<std::size_t>(g)];
                const Font::Glyph& glyph = d.GlyphOf(*d.fonts[c], shaped.glyph, d.SizeOf(styled), style);
                if (glyph.slot < 0) continue;
                const float x = Round(x0 + d.charX[c] + d.penInChar[static_cast<std::size_t>(g)] + shaped.xOffset) +
                                static_cast<float>(glyph.left);
                const float y = baseline + Round(shaped.yOffset) + static_cast<float>(glyph.top);
                AddQuad(vertices_, x, y, glyph, atlas.Uv(glyph.slot), styled.color);
                quadCharacters_.push_back(styled.source);
                quadSlots.push_back(glyph.slot);
            }
        }
        top -= line.height * settings.lineSpacing;
    }
    if (atlas.Generation() != atlasGeneration) {
        for (std::size_t q = 0; q < quadSlots.size(); ++q) SetQuadUv(&vertices_[q * 6], atlas.Uv(quadSlots[q]));
    }
    d.font->Atlas().Flush();

    // Every source character, tags included; those not drawn sit where the previous one ended.
    characters_.reserve(static_cast<std::size_t>(sourceLength));
    Vector2 cursor(kept > 0 ? lineX[0] : rectLeft, kept > 0 ? lineTop[0] : rectTop);
    // The lines cover the content in order; those past `kept` are not drawn.
    std::size_t next = 0;
    std::size_t onLine = 0;
    for (int s = 0; s < sourceLength; ++s) {
        UICharInfo info{cursor, 0.0f};
        if (next < d.content.size() && d.content[next].source == s) {
            while (onLine < kept && static_cast<std::size_t>(d.lines[onLine].end) <= next) ++onLine;
            if (onLine < kept) {
                info.cursorPos = Vector2(lineX[onLine] + d.charX[next], lineTop[onLine]);
                info.charWidth = d.advance[next];
                cursor = Vector2(info.cursorPos.x + info.charWidth, info.cursorPos.y);
            }
            ++next;
        }
        characters_.push_back(info);
    }
    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = d.lines[l];
        UILineInfo info;
        info.startCharIdx = static_cast<std::size_t>(line.begin) < d.content.size() ? d.content[static_cast<std::size_t>(line.begin)].source
                                                                                    : sourceLength;
        info.height = static_cast<int>(std::lround(line.height));
        info.topY = lineTop[l];
        info.leading = line.height * (settings.lineSpacing - 1.0f);
        lines_.push_back(info);
    }
    texture_ = &d.font->MainTexture();
    return true;
}

// Switches wrapping off, so only line feeds split the text and the widest line is the answer. It
// uses fontSize even when best fit is on, and leaves the output of Populate alone.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    Impl& d = *impl_;
    int sourceLength = 0;
    if (!d.Prepare(text, settings, sourceLength)) return 0.0f;
    TextGenerationSettings unwrapped = settings;
    unwrapped.horizontalOverflow = HorizontalWrapMode::Overflow;
    d.Shape(settings.fontSize);
    d.BreakLines(unwrapped);
    float width = 0.0f;
    for (const Line& line : d.lines) width = std::max(width, line.width);
    return width;
}

// Wraps at the width in the settings when wrapping is on, so that width must be set beforehand.
// The height in the settings plays no part.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) {
    Impl& d = *impl_;
    int sourceLength = 0;
    if (!d.Prepare(text, settings, sourceLength)) return 0.0f;
    d.Shape(settings.fontSize);
    d.BreakLines(settings);
    return d.BlockHeight(d.lines.size(), settings.lineSpacing);
}

}  // namespace engine
