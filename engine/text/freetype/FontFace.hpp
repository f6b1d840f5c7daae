#pragma once

#include "engine/text/TextTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct hb_font_t hb_font_t;
typedef struct hb_shape_plan_t hb_shape_plan_t;
struct hb_segment_properties_t;
struct hb_feature_t;

namespace engine::text_detail {

struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;  // from the baseline up to the bitmap's top row
    std::vector<std::uint8_t> coverage;  // rows top-down
};

struct FaceMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;  // positive, below the baseline
    float lineHeight = 0.0f;
};

class FreeTypeLibrary;

// One face of a font file at one pixel size, with the shaping font over it. The bytes must
// outlive the face.
class FontFace {
public:
    static std::unique_ptr<FontFace> Open(std::span<const std::byte> bytes, int faceIndex, int pixelSize, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    unsigned GlyphIndex(char32_t code) const;
    float Advance(unsigned glyph) const;
    const FaceMetrics& Metrics() const { return metrics_; }
    int PixelSize() const { return pixelSize_; }
    // The font to shape with: FreeType's metrics, with the character map's answers kept.
    hb_font_t* ShapingFont() const { return shapingCached_; }
    // The shaping plan for these segment properties and features, made on first use; the
    // features must stay where they are.
    hb_shape_plan_t* ShapePlan(const hb_segment_properties_t& props, const hb_feature_t* features, unsigned count) const;
    bool IsBoldFace() const;
    bool IsItalicFace() const;
    std::string FamilyName() const;
    // What synthetic bold adds to each advance.
    float BoldExtraAdvance() const { return static_cast<float>(pixelSize_) / 24.0f; }

    // Renders a glyph, emboldened or slanted when the face itself is not; false when FreeType
    // cannot load it.
    bool Render(unsigned glyph, bool bold, bool italic, GlyphBitmap& out) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl, int pixelSize);

    std::unique_ptr<Impl> impl_;
    hb_font_t* shaping_ = nullptr;
    hb_font_t* shapingCached_ = nullptr;  // over shaping_
    FaceMetrics metrics_;
    int pixelSize_;
};

}  // namespace engine::text_detail
