#pragma once

#include "engine/math/Color32.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

#include <cstdint>

namespace engine {

// Bold is 1, as scripts and effects compare it.
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

constexpr bool IsBold(FontStyle style) { return (static_cast<int>(style) & 1) != 0; }
constexpr bool IsItalic(FontStyle style) { return (static_cast<int>(style) & 2) != 0; }
constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

// Where the text block sits in its rectangle: rows upper, middle, lower; columns left,
// centre, right.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// One vertex of a glyph quad, in the text rectangle's local space (pixels, y up).
struct TextVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv;
};

// One character of the source text (a code point, tags included). Characters that are not
// drawn (tags, truncated lines) have width 0 and sit where the next drawn one starts.
struct UICharInfo {
    Vector2 cursorPos;  // left end of the character on its line's top edge
    float charWidth = 0.0f;  // its advance
};

struct UILineInfo {
    int startCharIdx = 0;  // index into the characters
    int height = 0;  // pixels, before line spacing
    float topY = 0.0f;  // the line's top edge
    float leading = 0.0f;  // extra space line spacing adds below the line
};

}  // namespace engine
