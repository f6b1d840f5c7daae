#pragma once

#include <string>
#include <string_view>

namespace engine {

// Code points of UTF-8 text; each malformed sequence reads as one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::u32string& out);  // reuses out's storage
void AppendUtf8(char32_t code, std::string& out);

}  // namespace engine
