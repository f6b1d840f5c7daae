#pragma once

#include <cstdint>
#include <span>
#include <vector>

typedef struct hb_buffer_t hb_buffer_t;

namespace engine::text_detail {

class FontFace;

struct ShapedGlyph {
    unsigned glyph = 0;
    int cluster = 0;  // index of the first character it stands for, in the text given to Shape
    float advance = 0.0f;  // pixels
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

// Left-to-right shaping of runs; keeps one buffer for all of them. Ligatures are off so that
// Latin and CJK text give one glyph per character, which effects that work per character need.
class Shaper {
public:
    Shaper();
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    // Shapes text[start, start + length) with the rest of `text` as context; appends the glyphs.
    void Shape(const FontFace& face, std::span<const char32_t> text, int start, int length, std::vector<ShapedGlyph>& out);

private:
    hb_buffer_t* buffer_;
};

}  // namespace engine::text_detail
