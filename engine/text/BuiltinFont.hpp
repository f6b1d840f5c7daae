#pragma once

#include <string_view>

namespace engine {

class Font;

// The font the application ships with, named "Arial.ttf" as scripts ask for it: DejaVu Sans,
// with WenQuanYi Micro Hei behind it for CJK characters. Loaded on first use into the asset
// store (again if it was destroyed); null, with an error line, when the font files are missing.
inline constexpr std::string_view kBuiltinFontName = "Arial.ttf";
Font* GetBuiltinFont();

}  // namespace engine
