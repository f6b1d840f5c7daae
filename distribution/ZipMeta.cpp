/*
 * Turns a "md5|size" text into a ZipMeta, or into nothing plus a reason. The fields are trimmed,
 * then checked digest first, and the first failed check decides the reason.
 */
#include "distribution/ZipMeta.hpp"
#include "engine/core/AsciiCase.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace hub {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

std::optional<ZipMeta> ZipMeta::Parse(std::string_view text, std::string* why) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos || text.find('|', bar + 1) != std::string_view::npos) {
        Fail(why, "not two fields");
        return std::nullopt;
    }
    const std::string_view md5 = TrimBlanks(text.substr(0, bar));
    const std::string_view size = TrimBlanks(text.substr(bar + 1));
    if (md5.size() != 32 || !std::all_of(md5.begin(), md5.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        Fail(why, "the digest is not 32 hexadecimal digits");
        return std::nullopt;
    }
    std::uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
    // from_chars stops at the first non-digit, so the end test rejects "12a". It takes neither a
    // sign nor leading blanks here, and a number too large for 64 bits is refused through `error`.
    if (size.empty() || error != std::errc() || end != size.data() + size.size()) {
        Fail(why, "the size is not a decimal number");
        return std::nullopt;
    }
    // The digit test above also lets A to F through, so lowering here is what keeps Md5() in lower
    // case.
    return ZipMeta(engine::AsciiLower(md5), bytes);
}

}  // namespace hub
