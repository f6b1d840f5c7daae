/*
 * Asks libunibreak for the break chance after each character, by its Chinese rules, and translates
 * the answers to BreakKind.
 */
#include "engine/text/freetype/LineBreaks.hpp"

#include <linebreak.h>

#include <mutex>

namespace engine::text_detail {

void FindLineBreaks(std::span<const char32_t> text, std::vector<BreakKind>& out) {
    static std::once_flag started;
    std::call_once(started, [] { init_linebreak(); });
    // Kept per thread, so repeated calls reuse the storage without sharing it.
    static thread_local std::vector<char> raw;
    raw.resize(text.size());
    out.resize(text.size());
    if (text.empty()) return;
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), "zh", raw.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Whatever is neither a forced nor an allowed break becomes No.
        out[i] = raw[i] == LINEBREAK_MUSTBREAK ? BreakKind::Must : raw[i] == LINEBREAK_ALLOWBREAK ? BreakKind::Allow : BreakKind::No;
    }
}

}  // namespace engine::text_detail
