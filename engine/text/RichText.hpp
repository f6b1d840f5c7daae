#pragma once

#include "engine/math/Color32.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One character to lay out, with the style the tags around it give.
struct StyledChar {
    char32_t code = 0;
    int source = 0;  // index of the code point in the source text
    Color32 color;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

struct RichTextDefaults {
    Color32 color;
    int size = 14;
    bool bold = false;
    bool italic = false;
};

// Splits markup from text: <b>, <i>, <color=#rrggbb[aa]> or <color=name>, <size=n> and their
// closing tags (a value may be quoted). A closing tag ends the latest open tag of its kind. A
// tag that does not parse, or closes nothing, stays as text. With `rich` off every character
// is text.
std::vector<StyledChar> ParseRichText(std::u32string_view text, bool rich, const RichTextDefaults& defaults);
void ParseRichText(std::u32string_view text, bool rich, const RichTextDefaults& defaults, std::vector<StyledChar>& out);

// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", ...).
std::optional<Color32> ParseTextColor(std::string_view value);

}  // namespace engine
