#pragma once

#include <span>
#include <vector>

namespace engine::text_detail {

enum class BreakKind : char { Must, Allow, No };

// The break chance after each character of `text`: Chinese breaks between characters, Latin
// after words and their spaces, and a line feed forces one.
void FindLineBreaks(std::span<const char32_t> text, std::vector<BreakKind>& out);

}  // namespace engine::text_detail
